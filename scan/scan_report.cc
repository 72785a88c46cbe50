#include "scan/scan_report.h"

namespace vormix {

void ScanLines::PassedOver(const Entry& entry, int64_t offset) {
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

void ScanLines::Damaged(int64_t /*offset*/, int64_t /*bytes*/,
                        const char* where) {
  out_.Printf("Damaged entry at %s\n", where);
}

void ScanLines::Skipped(int64_t bytes, int64_t offset) {
  out_.Printf("*** Skipped %lld bytes at byte %lld\n",
              static_cast<long long>(bytes), static_cast<long long>(offset));
}

void ScanLines::File(const TapeFileSummary& file) {
  out_.Printf(
      "File %lld at byte %lld: records %lld to %lld (%lld), "
      "lengths %d to %d\n",
      static_cast<long long>(file.number), static_cast<long long>(file.offset),
      static_cast<long long>(file.first_record),
      static_cast<long long>(file.first_record + file.records - 1),
      static_cast<long long>(file.records), file.shortest, file.longest);
}

void ScanLines::TapeMark(int64_t offset, int64_t record) {
  out_.Printf("Tape mark at byte %lld: record %lld\n",
              static_cast<long long>(offset), static_cast<long long>(record));
}

void ScanLines::Label(const AnsiLabelFields& label, int64_t offset,
                      const LabelCount& count) {
  WriteAnsiLabel(label, offset, out_);
  if (!count.counted || count.blocks == count.file_records) return;
  out_.Printf(
      "*** Label %s at byte %lld counts %lld blocks; the file holds "
      "%lld records\n",
      label.name, static_cast<long long>(offset),
      static_cast<long long>(count.blocks),
      static_cast<long long>(count.file_records));
}

void ScanLines::ParityErrors(int64_t record, int64_t offset, int32_t errors) {
  out_.Printf("*** Record %lld at byte %lld has %d parity errors\n",
              static_cast<long long>(record), static_cast<long long>(offset),
              errors);
}

void ScanLines::Summary(const ImageSummary& image) {
  out_.Printf("Image: %lld bytes", static_cast<long long>(image.bytes));
  if (image.compression != nullptr) {
    out_.Printf(", compressed with %s", image.compression);
  }
  out_.Printf(
      "; records: %lld, tape marks: %lld, damaged: "
      "%lld, marked bad: %lld; odd lengths: %lld with a pad byte, "
      "%lld without\n",
      static_cast<long long>(image.records),
      static_cast<long long>(image.tape_marks),
      static_cast<long long>(image.damaged),
      static_cast<long long>(image.marked_bad),
      static_cast<long long>(image.padded),
      static_cast<long long>(image.unpadded));
}

void BothScanReports::Record(int64_t record, int64_t offset, int32_t length) {
  first_.Record(record, offset, length);
  second_.Record(record, offset, length);
}

void BothScanReports::PassedOver(const Entry& entry, int64_t offset) {
  first_.PassedOver(entry, offset);
  second_.PassedOver(entry, offset);
}

void BothScanReports::Damaged(int64_t offset, int64_t bytes,
                              const char* where) {
  first_.Damaged(offset, bytes, where);
  second_.Damaged(offset, bytes, where);
}

void BothScanReports::Skipped(int64_t bytes, int64_t offset) {
  first_.Skipped(bytes, offset);
  second_.Skipped(bytes, offset);
}

void BothScanReports::File(const TapeFileSummary& file) {
  first_.File(file);
  second_.File(file);
}

void BothScanReports::TapeMark(int64_t offset, int64_t record) {
  first_.TapeMark(offset, record);
  second_.TapeMark(offset, record);
}

void BothScanReports::Label(const AnsiLabelFields& label, int64_t offset,
                            const LabelCount& count) {
  first_.Label(label, offset, count);
  second_.Label(label, offset, count);
}

void BothScanReports::ParityErrors(int64_t record, int64_t offset,
                                   int32_t errors) {
  first_.ParityErrors(record, offset, errors);
  second_.ParityErrors(record, offset, errors);
}

void BothScanReports::Summary(const ImageSummary& image) {
  first_.Summary(image);
  second_.Summary(image);
}

}  // namespace vormix
