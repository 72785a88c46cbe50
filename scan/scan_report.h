// ScanReport: what scan tells of a tape image, event by event, in the
// order met. ScanLines prints scan's text lines; JsonScanReport writes
// JSON Lines, one object for each line (json_scan_report.h); PictureReport
// the rows of the picture of the tape (picture_report.h); BothScanReports
// tells two of one walk. The reader's own events (the entries it passes
// over, damage, skips) come through TapeEvents.
#ifndef VORMIX_SCAN_SCAN_REPORT_H_
#define VORMIX_SCAN_SCAN_REPORT_H_

#include <cstdint>

#include "base/output.h"
#include "scan/ansi_label.h"
#include "tape/tape_events.h"

namespace vormix {

// A tape file: a run of records between tape marks.
struct TapeFileSummary {
  int64_t number = 0;        // counted from 1, tape marks ending each
  int64_t offset = 0;        // the byte offset of its first record
  int64_t first_record = 0;  // the number of its first record
  int64_t records = 0;
  int32_t shortest = 0;  // the shortest and longest record, in bytes
  int32_t longest = 0;
};

// The counts of the whole image.
struct ImageSummary {
  int64_t bytes = 0;
  const char* compression = nullptr;  // the format of a compressed image
  int64_t records = 0;
  int64_t tape_marks = 0;
  int64_t damaged = 0;
  int64_t marked_bad = 0;
  int64_t padded = 0;    // odd-length records with a pad byte
  int64_t unpadded = 0;  // odd-length records without one
  // The first byte that reading did not take: bytes, unless reading
  // stopped early.
  int64_t read_to = 0;
};

// The block count of an EOF1 or EOV1 label beside the records of the data
// file before it.
struct LabelCount {
  bool counted = false;  // the label is EOF1 or EOV1, its count six digits
  int64_t blocks = 0;
  int64_t file_records = 0;
};

class ScanReport : public TapeEvents {
 public:
  // True when the report is told of each record (Record): only the
  // picture of the tape (picture_report.h) draws each; scan's lines and
  // objects tell of tape files, and their walk makes no call a record.
  virtual bool TellsEachRecord() const { return false; }
  // Each record, as it is read, before what is told of it (a label, its
  // parity errors): its number (records and tape marks counted from 1),
  // offset and length; only when TellsEachRecord().
  virtual void Record(int64_t /*record*/, int64_t /*offset*/,
                      int32_t /*length*/) {}
  // A tape file that holds records, when it ends.
  virtual void File(const TapeFileSummary& file) = 0;
  virtual void TapeMark(int64_t offset, int64_t record) = 0;
  virtual void Label(const AnsiLabelFields& label, int64_t offset,
                     const LabelCount& count) = 0;
  // A record of 7-track frames, some of whose parity bits are wrong.
  virtual void ParityErrors(int64_t record, int64_t offset, int32_t errors) = 0;
  // The end of the image.
  virtual void Summary(const ImageSummary& image) = 0;
};

// Tells first and then second of each event: the JSON objects and the
// picture of one walk.
class BothScanReports : public ScanReport {
 public:
  BothScanReports(ScanReport& first, ScanReport& second)
      : first_(first), second_(second) {}

  bool TellsEachRecord() const override {
    return first_.TellsEachRecord() || second_.TellsEachRecord();
  }
  void Record(int64_t record, int64_t offset, int32_t length) override;
  void PassedOver(const Entry& entry, int64_t offset) override;
  void Damaged(int64_t offset, int64_t bytes, const char* where) override;
  void Skipped(int64_t bytes, int64_t offset) override;
  void File(const TapeFileSummary& file) override;
  void TapeMark(int64_t offset, int64_t record) override;
  void Label(const AnsiLabelFields& label, int64_t offset,
             const LabelCount& count) override;
  void ParityErrors(int64_t record, int64_t offset, int32_t errors) override;
  void Summary(const ImageSummary& image) override;

 private:
  ScanReport& first_;
  ScanReport& second_;
};

// scan's text: "File %lld at byte %lld: records %lld to %lld (%lld),
// lengths %d to %d\n", "Tape mark at byte %lld: record %lld\n", the label
// lines of WriteAnsiLabel with "*** Label %s at byte %lld counts %lld
// blocks; the file holds %lld records\n" after a count that differs,
// "*** Record %lld at byte %lld has %d parity errors\n", the lines of the
// entries passed over, "Damaged entry at %s\n", "*** Skipped %lld bytes at
// byte %lld\n" and the summary "Image: ...".
class ScanLines : public ScanReport {
 public:
  explicit ScanLines(Output& out) : out_(out) {}

  void PassedOver(const Entry& entry, int64_t offset) override;
  void Damaged(int64_t offset, int64_t bytes, const char* where) override;
  void Skipped(int64_t bytes, int64_t offset) override;
  void File(const TapeFileSummary& file) override;
  void TapeMark(int64_t offset, int64_t record) override;
  void Label(const AnsiLabelFields& label, int64_t offset,
             const LabelCount& count) override;
  void ParityErrors(int64_t record, int64_t offset, int32_t errors) override;
  void Summary(const ImageSummary& image) override;

 private:
  Output& out_;
};

}  // namespace vormix

#endif  // VORMIX_SCAN_SCAN_REPORT_H_
