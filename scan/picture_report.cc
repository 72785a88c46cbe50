#include "scan/picture_report.h"

#include <algorithm>
#include <limits>

namespace vormix {
namespace {

// A run's count stays below 2^32, as a row's bytes do.
constexpr int64_t kMostInRun = int64_t{1} << 31;
// The rows of a run: kRun, kRunMarks, kRunShortest, kRunLongest.
constexpr size_t kRunRows = 4;

// Records and tape marks, one row or a run's rows, as a fold gathers them.
struct Run {
  double offset = 0;
  int64_t entries = 0;
  int64_t marks = 0;
  uint32_t shortest = 0;  // of its records; 0 while it holds none
  uint32_t longest = 0;

  void Add(const Run& more) {
    if (entries == 0) offset = more.offset;
    const bool records = entries > marks;
    const bool moreRecords = more.entries > more.marks;
    if (moreRecords) {
      shortest = records ? std::min(shortest, more.shortest) : more.shortest;
      longest = std::max(longest, more.longest);
    }
    entries += more.entries;
    marks += more.marks;
  }
};

// The records and tape marks of the row at rows[at], before the last row,
// and the rows they take; none (0 rows) where the row is not folded: a
// row of another kind, or a record whose label or parity row follows. A
// run's rows stand before the last, which is never a run's.
size_t FoldableAt(const std::vector<PictureRow>& rows, size_t at, Run* run) {
  const PictureRow& row = rows[at];
  switch (row.kind) {
    case PictureKind::kRecord: {
      const PictureKind next = rows[at + 1].kind;
      if (next == PictureKind::kLabel || next == PictureKind::kParity) return 0;
      *run = {row.offset, 1, 0, row.bytes, row.bytes};
      return 1;
    }
    case PictureKind::kTapeMark:
      *run = {row.offset, 1, 1, 0, 0};
      return 1;
    case PictureKind::kRun:
      *run = {row.offset, rows[at].bytes, rows[at + 1].bytes,
              rows[at + 2].bytes, rows[at + 3].bytes};
      return kRunRows;
    default:
      return 0;
  }
}

// The end of the run that starts at rows[at]: as many foldable rows as
// hold most entries together, gathered into *run.
size_t GatherRun(const std::vector<PictureRow>& rows, size_t at, size_t last,
                 int64_t most, Run* run) {
  Run next;
  while (at < last) {
    const size_t taken = FoldableAt(rows, at, &next);
    if (taken == 0 || run->entries + next.entries > most) break;
    run->Add(next);
    at += taken;
  }
  return at;
}

// Writes run's rows at rows[at].
void PutRun(const Run& run, size_t at, std::vector<PictureRow>* rows) {
  const auto count = [](int64_t n) { return static_cast<uint32_t>(n); };
  (*rows)[at] = {run.offset, count(run.entries), PictureKind::kRun};
  (*rows)[at + 1] = {run.offset, count(run.marks), PictureKind::kRunMarks};
  (*rows)[at + 2] = {run.offset, run.shortest, PictureKind::kRunShortest};
  (*rows)[at + 3] = {run.offset, run.longest, PictureKind::kRunLongest};
}

// Folds the rows but the last, which a label or parity row may yet
// follow, into runs of at most most records and tape marks.
void FoldRows(int64_t most, std::vector<PictureRow>* rows) {
  std::vector<PictureRow>& all = *rows;
  const size_t last = all.size() - 1;
  size_t kept = 0;  // the rows folded so far, which take all[0, kept)
  for (size_t at = 0; at < last;) {
    Run run;
    const size_t end = GatherRun(all, at, last, most, &run);
    if (end - at > kRunRows) {
      // Shorter as a run's rows than as the rows it gathers.
      PutRun(run, kept, rows);
      kept += kRunRows;
      at = end;
      continue;
    }
    // A row that is not folded, or a few that are shorter as they stand.
    for (const size_t stays = std::max(end, at + 1); at < stays; ++at) {
      all[kept++] = all[at];
    }
  }
  all[kept++] = all[last];
  all.resize(kept);
}

}  // namespace

void PictureReport::Row(PictureKind kind, int64_t offset, int64_t bytes) {
  constexpr int64_t kMostBytes = std::numeric_limits<uint32_t>::max();
  rows_.push_back(
      {static_cast<double>(offset),
       static_cast<uint32_t>(bytes < kMostBytes ? bytes : kMostBytes), kind});
  if (rows_.size() >= fold_at_) Fold();
}

void PictureReport::Fold() {
  // Runs of a power of two, at least 8 and no fewer than before, that
  // hold the records and tape marks in half the budget when they are
  // whole: the rows read from here on have the other half. Between rows
  // that are not folded, runs are cut short: they are made longer while
  // that gives fewer rows.
  const auto budget = static_cast<int64_t>(budget_);
  most_in_run_ = std::max<int64_t>(most_in_run_, 8);
  while (most_in_run_ < kMostInRun && most_in_run_ * budget < 8 * entries_) {
    most_in_run_ *= 2;
  }
  FoldRows(most_in_run_, &rows_);
  for (size_t before = rows_.size() + 1; rows_.size() > budget_ / 2 &&
                                         rows_.size() < before &&
                                         most_in_run_ < kMostInRun;) {
    before = rows_.size();
    most_in_run_ *= 2;
    FoldRows(most_in_run_, &rows_);
  }
  // Rows that are never folded may hold the most of the budget: the next
  // fold then waits until the rows have doubled, so that each row is
  // moved a few times at most.
  fold_at_ = std::max(budget_, 2 * rows_.size());
}

void PictureReport::Record(int64_t /*record*/, int64_t offset, int32_t length) {
  ++entries_;
  Row(PictureKind::kRecord, offset, length);
}

void PictureReport::PassedOver(const Entry& entry, int64_t offset) {
  Row(PictureKind::kPassedOver, offset, static_cast<int64_t>(entry.size));
}

void PictureReport::Damaged(int64_t offset, int64_t bytes,
                            const char* /*where*/) {
  Row(PictureKind::kDamage, offset, bytes);
}

void PictureReport::Skipped(int64_t bytes, int64_t offset) {
  Row(PictureKind::kSkip, offset, bytes);
}

void PictureReport::TapeMark(int64_t offset, int64_t /*record*/) {
  ++entries_;
  Row(PictureKind::kTapeMark, offset, 0);
}

void PictureReport::Label(const AnsiLabelFields& /*label*/, int64_t offset,
                          const LabelCount& /*count*/) {
  Row(PictureKind::kLabel, offset, 0);
}

void PictureReport::ParityErrors(int64_t /*record*/, int64_t offset,
                                 int32_t errors) {
  Row(PictureKind::kParity, offset, errors);
}

void PictureReport::Summary(const ImageSummary& image) {
  if (image.read_to < image.bytes) {
    Row(PictureKind::kStop, image.read_to, image.bytes - image.read_to);
  }
  Row(PictureKind::kEnd, image.bytes, 0);
  out_.Write(rows_.data(), rows_.size() * sizeof(PictureRow));
  rows_ = {};
}

}  // namespace vormix
