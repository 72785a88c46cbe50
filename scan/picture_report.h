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
// The record, tape-mark and run rows, in order, are records 1, 2, ... as
// the reader numbers them (-s counts them so), a run counting as many as
// it folds; the damage, passed-over and label rows are, in order, the
// damage, marker or private and label objects of scan --json of the same
// walk, which give their words.
//
// The rows of records and tape marks are held to a budget, so that an
// image of tiny records or of nothing but tape marks (a tap image holds
// one in every 4 bytes) cannot ask a face for more memory than it has.
// While the rows stay below it, each record and tape mark has its row.
// When they reach it, consecutive records and tape marks are folded into
// runs: a kRun row at the offset of its first, then its kRunMarks,
// kRunShortest and kRunLongest rows at the same offset. Each fold sets
// how many a run may hold, a power of two (8 at the first) by which the
// records and marks so far fill half the budget, and folds the whole
// image alike, runs and single rows, so that no stretch of it is drawn
// coarser than another; those read after the last fold keep their rows.
// A record that a label or parity row follows, and every row of another
// kind, is never folded: each of those rows is one object of scan
// --json, so that they are no more than the summary's own objects.
#ifndef VORMIX_SCAN_PICTURE_REPORT_H_
#define VORMIX_SCAN_PICTURE_REPORT_H_

#include <cstddef>
#include <cstdint>
#include <vector>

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
  kRun = 9,         // consecutive records and tape marks, folded; bytes:
                    // how many; its three rows follow
  kRunMarks = 10,   // the run's; bytes: how many of them are tape marks
  kRunShortest = 11,  // the run's; bytes: its shortest record, 0 for none
  kRunLongest = 12,   // the run's; bytes: its longest record, 0 for none
};

constexpr size_t kPictureRowBytes = 16;

// The rows of records and tape marks at which they are folded: 2^20 rows,
// 16 MiB. A reel of tape holds some 100,000 blocks at most (its gaps take
// a third of an inch each), so ten reels' images keep a row a record,
// while the page, which holds the rows a few times over for a moment (the
// core's, the pieces written, the whole), stays well under its 300 MB.
constexpr size_t kPictureRowBudget = size_t{1} << 20;

// One row as it lies in the stream.
struct PictureRow {
  double offset;
  uint32_t bytes;  // saturated at 2^32 - 1
  PictureKind kind;
};
static_assert(sizeof(PictureRow) == kPictureRowBytes, "rows are 16 bytes");

class PictureReport : public ScanReport {
 public:
  // Writes the rows on out when the summary comes (Summary), folding
  // records and tape marks once budget rows are held.
  explicit PictureReport(Output& out, size_t budget = kPictureRowBudget)
      : out_(out), budget_(budget), fold_at_(budget) {}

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
  // The stop row, when reading stopped before the end, and the end row;
  // then every row is written.
  void Summary(const ImageSummary& image) override;

 private:
  void Row(PictureKind kind, int64_t offset, int64_t bytes);
  // Folds the rows held but the last, which a label or parity row may yet
  // follow, into runs.
  void Fold();

  Output& out_;
  const size_t budget_;
  size_t fold_at_;           // the rows held at which Fold comes next
  int64_t entries_ = 0;      // the records and tape marks so far
  int64_t most_in_run_ = 1;  // 1 before the first fold
  std::vector<PictureRow> rows_;
};

}  // namespace vormix

#endif  // VORMIX_SCAN_PICTURE_REPORT_H_
