#include "scan/scan.h"

#include "scan/ansi_label.h"

namespace vormix {
namespace {

// The records of the tape file being read.
class TapeFile {
 public:
  void Add(int64_t record, int64_t offset, int32_t length) {
    if (file_.records == 0) {
      file_.first_record = record;
      file_.offset = offset;
      file_.shortest = file_.longest = length;
    }
    ++file_.records;
    if (length < file_.shortest) file_.shortest = length;
    if (length > file_.longest) file_.longest = length;
  }

  // Reports the file, if it holds records, and starts the next file.
  void End(ScanReport& report) {
    if (file_.records > 0) report.File(file_);
    file_.number += 1;
    file_.records = 0;
  }

 private:
  TapeFileSummary file_{1};
};

// The ANSI labels among the records, each with the count of the records
// in the tape file before its own, which the block count of an EOF1 or
// EOV1 label should give.
class Labels {
 public:
  void Record(const RecordBytes& record, int64_t offset, ScanReport& report) {
    ++file_records_;
    if (!IsAnsiLabel(record.data, record.length)) return;
    LabelCount count;
    count.counted = AnsiLabelBlockCount(record.data, &count.blocks);
    count.file_records = data_file_records_;
    report.Label(ReadAnsiLabel(record.data), offset, count);
  }

  void TapeMark() {
    data_file_records_ = file_records_;
    file_records_ = 0;
  }

 private:
  int64_t file_records_ = 0;       // in the tape file being read
  int64_t data_file_records_ = 0;  // in the tape file before it
};

// Reads every record and counts the records and tape marks in *image;
// tells report of each record (ScanReport::Record) only when kEachRecord,
// so that the walk of a report that does not ask makes no call a record.
// Returns the count of odd-length records.
template <bool kEachRecord>
int64_t ReadRecords(TapeImage& tape, ScanReport& report, ImageSummary* image) {
  TapeFile file;
  Labels labels;
  int64_t oddLengths = 0;
  for (;;) {
    const ReadResult result = tape.ReadRecord();
    if (tape.ReadsOnAfter(result)) continue;
    if (result != ReadResult::kRecordRead) break;
    const int32_t length = tape.record().length;
    if (length == 0) {
      file.End(report);
      labels.TapeMark();
      ++image->tape_marks;
      report.TapeMark(tape.entry_offset(), tape.records_delivered());
      continue;
    }
    ++image->records;
    oddLengths += length & 1;
    file.Add(tape.records_delivered(), tape.entry_offset(), length);
    if constexpr (kEachRecord) {
      report.Record(tape.records_delivered(), tape.entry_offset(), length);
    }
    labels.Record(tape.record(), tape.entry_offset(), report);
    if (const int32_t errors = ParityErrorsOf(tape.record())) {
      report.ParityErrors(tape.records_delivered(), tape.entry_offset(),
                          errors);
    }
  }
  file.End(report);
  return oddLengths;
}

}  // namespace

void ScanTape(TapeImage& tape, ScanReport& report) {
  tape.set_events(&report);
  ImageSummary image;
  const int64_t oddLengths = report.TellsEachRecord()
                                 ? ReadRecords<true>(tape, report, &image)
                                 : ReadRecords<false>(tape, report, &image);
  image.read_to = tape.offset();
  // The length of a compressed image is that of what it decompresses to.
  image.bytes = tape.LengthOfImage();
  if (tape.compression() != Compression::kNone) {
    image.compression = CompressionName(tape.compression());
  }
  image.damaged = tape.damaged_entries();
  image.marked_bad = tape.bad_records();
  image.padded = tape.padded_records();
  image.unpadded = oddLengths - image.padded;
  report.Summary(image);
  tape.set_events(nullptr);
}

}  // namespace vormix
