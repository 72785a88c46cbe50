#include "app/scan.h"

#include "app/ansi_label.h"

namespace vormix {
namespace {

// The records of the tape file being read.
class TapeFile {
 public:
  void Add(int64_t record, int64_t offset, int32_t length) {
    if (count_ == 0) {
      first_ = record;
      offset_ = offset;
      shortest_ = longest_ = length;
    }
    ++count_;
    if (length < shortest_) shortest_ = length;
    if (length > longest_) longest_ = length;
  }

  // Prints the file's line, if it holds records, and starts the next file.
  void End(Output& out) {
    if (count_ > 0) {
      out.Printf(
          "File %lld at byte %lld: records %lld to %lld (%lld), "
          "lengths %d to %d\n",
          static_cast<long long>(number_), static_cast<long long>(offset_),
          static_cast<long long>(first_),
          static_cast<long long>(first_ + count_ - 1),
          static_cast<long long>(count_), shortest_, longest_);
    }
    ++number_;
    count_ = 0;
  }

 private:
  int64_t number_ = 1;
  int64_t first_ = 0;
  int64_t offset_ = 0;
  int64_t count_ = 0;
  int32_t shortest_ = 0;
  int32_t longest_ = 0;
};

// The ANSI labels among the records: a line for each, and after an EOF1 or
// EOV1 label a warning when its block count is not the number of records
// in the tape file before the label's own.
class LabelLines {
 public:
  explicit LabelLines(Output& out) : out_(out) {}

  void Record(const RecordBytes& record, int64_t offset) {
    ++file_records_;
    if (!IsAnsiLabel(record.data, record.length)) return;
    WriteAnsiLabel(record.data, offset, out_);
    int64_t blocks = 0;
    if (AnsiLabelBlockCount(record.data, &blocks) &&
        blocks != data_file_records_) {
      out_.Printf(
          "*** Label %.4s at byte %lld counts %lld blocks; the file holds "
          "%lld records\n",
          reinterpret_cast<const char*>(record.data),
          static_cast<long long>(offset), static_cast<long long>(blocks),
          static_cast<long long>(data_file_records_));
    }
  }

  void TapeMark() {
    data_file_records_ = file_records_;
    file_records_ = 0;
  }

 private:
  Output& out_;
  int64_t file_records_ = 0;       // in the tape file being read
  int64_t data_file_records_ = 0;  // in the tape file before it
};

// The lines of the entries that the reader passes over and of the damage it
// meets, in the order met.
class StructureLines : public TapeEvents {
 public:
  explicit StructureLines(Output& out) : out_(out) {}

  void PassedOver(const Entry& entry, int64_t offset) override {
    const long long at = static_cast<long long>(offset);
    switch (entry.kind) {
      case EntryKind::kEraseGap:
        out_.Printf("Erase gap at byte %lld\n", at);
        break;
      case EntryKind::kPrivateMarker:
        out_.Printf("Private marker %08X at byte %lld\n", entry.word, at);
        break;
      case EntryKind::kPrivateRecord:
        out_.Printf("Private record of class %X, %d bytes, at byte %lld\n",
                    entry.word_class, entry.length, at);
        break;
      case EntryKind::kEndOfMedium:
        out_.Printf("End of medium at byte %lld\n", at);
        break;
      default:
        break;
    }
  }

  void Damaged(const char* where) override {
    out_.Printf("Damaged entry at %s\n", where);
  }

 private:
  Output& out_;
};

}  // namespace

void ScanTape(TapeImage& tape, Output& out) {
  StructureLines lines(out);
  tape.set_events(&lines);

  TapeFile file;
  LabelLines labels(out);
  int64_t records = 0;
  int64_t tapeMarks = 0;
  int64_t oddLengths = 0;
  for (;;) {
    const ReadResult result = tape.ReadRecord();
    if (tape.ReadsOnAfter(result)) continue;
    if (result != ReadResult::kRecordRead) break;
    const int32_t length = tape.record().length;
    if (length == 0) {
      file.End(out);
      labels.TapeMark();
      ++tapeMarks;
      out.Printf("Tape mark at byte %lld: record %lld\n",
                 static_cast<long long>(tape.entry_offset()),
                 static_cast<long long>(tape.records_delivered()));
      continue;
    }
    ++records;
    oddLengths += length & 1;
    file.Add(tape.records_delivered(), tape.entry_offset(), length);
    labels.Record(tape.record(), tape.entry_offset());
    if (tape.record().parity_errors > 0) {
      out.Printf("*** Record %lld at byte %lld has %d parity errors\n",
                 static_cast<long long>(tape.records_delivered()),
                 static_cast<long long>(tape.entry_offset()),
                 tape.record().parity_errors);
    }
  }
  file.End(out);
  const int64_t padded = tape.padded_records();
  out.Printf(
      "Image: %lld bytes; records: %lld, tape marks: %lld, damaged: "
      "%lld, marked bad: %lld; odd lengths: %lld with a pad byte, "
      "%lld without\n",
      static_cast<long long>(tape.LengthOfImage()),
      static_cast<long long>(records), static_cast<long long>(tapeMarks),
      static_cast<long long>(tape.damaged_entries()),
      static_cast<long long>(tape.bad_records()),
      static_cast<long long>(padded),
      static_cast<long long>(oddLengths - padded));
  tape.set_events(nullptr);
}

}  // namespace vormix
