// PictureReport: the picture of a tape image, as rows of fixed size, one
// for each record, tape mark, label, entry passed over, damaged entry,
// skip and record with parity errors, in the order met, then where
// reading stopped and where the image ends: for a face that draws every
// record where it stands (the page), on images of hundreds of thousands
// of records, which it keeps as typed arrays rather than objects.
//
// A row is 16 bytes in the byte order of the machine (WebAssembly's is
// little-endian): the byte offset as an IEEE double (exact below 2^53),
// then two unsigned 32-bit numbers, its bytes and its kind (PictureKind).
// The record and tape-mark rows, in order, are records 1, 2, ... as the
// reader numbers them (-s counts them so); the damage, passed-over and
// label rows are, in order, the damage, marker or private and label
// objects of scan --json of the same walk, which give their words.
#ifndef VORMIX_SCAN_PICTURE_REPORT_H_
#define VORMIX_SCAN_PICTURE_REPORT_H_

#include <cstdint>

#include "base/output.h"
#include "scan/scan_report.h"

namespace vormix {

enum class PictureKind : uint32_t {
  kRecord = 0,      // bytes: its length
  kTapeMark = 1,    // bytes: 0
  kLabel = 2,       // the ANSI label of the record row before it; bytes: 0
  kPassedOver = 3,  // an erase gap, marker, private record or end of
                    // medium; bytes: those it takes
  kDamage = 4,      // bytes: those of the damaged entry (TapeEvents)
  kSkip = 5,        // past damage, with -r; bytes: those passed over
  kParity = 6,      // the record row before it; bytes: the parity errors
  kStop = 7,        // reading stopped early; from here the image was not read
  kEnd = 8,         // the end of the image (its length in bytes); the last row
};

constexpr size_t kPictureRowBytes = 16;

// One row as it lies in the stream.
struct PictureRow {
  double offset;
  uint32_t bytes;  // saturated at 2^32 - 1
  PictureKind kind;
};
static_assert(sizeof(PictureRow) == kPictureRowBytes, "rows are 16 bytes");

class PictureReport : public ScanReport {
 public:
  // Writes the rows on out.
  explicit PictureReport(Output& out) : out_(out) {}

  bool TellsEachRecord() const override { return true; }
  void Record(int64_t record, int64_t offset, int32_t length) override;
  void PassedOver(const Entry& entry, int64_t offset) override;
  void Damaged(int64_t offset, int64_t bytes, const char* where) override;
  void Skipped(int64_t bytes, int64_t offset) override;
  void File(const TapeFileSummary& /*file*/) override {}
  void TapeMark(int64_t offset, int64_t record) override;
  void Label(const AnsiLabelFields& label, int64_t offset,
             const LabelCount& count) override;
  void ParityErrors(int64_t record, int64_t offset, int32_t errors) override;
  // The stop row, when reading stopped before the end, and the end row.
  void Summary(const ImageSummary& image) override;

 private:
  void Row(PictureKind kind, int64_t offset, int64_t bytes);

  Output& out_;
};

}  // namespace vormix

#endif  // VORMIX_SCAN_PICTURE_REPORT_H_
