#include "tape/container_probe.h"

namespace vormix {
namespace {

// The records of a word or more that a container must read from the start
// of the image, with no damage before them, for the hint to name it: a few
// short records are read cleanly by chance from many an image in another
// container.
constexpr int64_t kFirstRecords = 3;

// The length of a record that holds one 60-bit word: 8 bytes, or 10
// frames.
int32_t OneWord(const ReadOptions& options) {
  return options.seven_track ? 10 : 8;
}

// True when a trial read that ended with result stopped only because the
// window ran out: the image goes on past it, and the read met the window's
// end, inside an entry or after one.
bool RanOutOfWindow(const TrialWindow& window, const TapeImage& trial,
                    ReadResult result) {
  if (window.whole) return false;
  return result == ReadResult::kNoData || result == ReadResult::kNoTrailer ||
         (result == ReadResult::kEndOfImage && !trial.stopped_early());
}

}  // namespace

ContainerReach ProbeContainer(const TrialWindow& window,
                              const ReadOptions& options, int64_t most) {
  ContainerReach reach;
  // The reader's messages of a trial read are nobody's: an Output on no
  // descriptor drops them.
  Output nowhere(-1);
  TapeImage trial(nowhere);
  trial.OpenBytes(window.bytes, window.size);
  ReadOptions trialOptions = options;
  trialOptions.recover = false;
  trial.set_options(trialOptions);
  const int32_t oneWord = OneWord(trial.options());  // the container's own
  for (;;) {
    const int64_t offset = trial.offset();
    const ReadResult result = trial.ReadRecord();
    if (result != ReadResult::kRecordRead) {
      reach.offset = RanOutOfWindow(window, trial, result)
                         ? static_cast<int64_t>(window.size)
                         : trial.entry_offset();
      return reach;
    }
    if (ParityErrorsOf(trial.record()) > 0) {
      reach.offset = offset;
      return reach;
    }
    if (trial.record().length >= oneWord && ++reach.records == most) {
      reach.offset = trial.offset();
      return reach;
    }
  }
}

ReadOptions WithContainer(const ReadOptions& options, Container container) {
  ReadOptions with = options;
  with.container = container;
  return with;
}

Container FurthestReadingContainer(const TrialWindow& window,
                                   const ReadOptions& options) {
  Container best = kContainers[0].container;
  int64_t furthest = -1;
  for (const ContainerRow& row : kContainers) {
    const ContainerReach reach = ProbeContainer(
        window, WithContainer(options, row.container), INT64_MAX);
    if (reach.offset > furthest) {
      furthest = reach.offset;
      best = row.container;
    }
  }
  return best;
}

const char* ContainerThatReadsTheStart(const TrialWindow& window,
                                       const ReadOptions& options) {
  for (const ContainerRow& row : kContainers) {
    if (row.container == options.container) continue;
    const ContainerReach reach = ProbeContainer(
        window, WithContainer(options, row.container), kFirstRecords);
    if (reach.records == kFirstRecords) return row.name;
  }
  return nullptr;
}

}  // namespace vormix
