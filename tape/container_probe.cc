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

// The reach of a trial read of a partial window of size bytes that stopped
// short of a record: at damage, which more bytes leave as it is where the
// reader looked at it on its largest entry's worth of bytes, else short of
// the end of the last record settled.
ContainerReach StopInPartialWindow(const TapeImage& trial, int64_t size,
                                   int64_t settled) {
  ContainerReach reach;
  const auto largest = static_cast<int64_t>(trial.largest_entry());
  reach.may_go_on = !trial.stopped_early() || trial.offset() + largest > size;
  reach.offset = reach.may_go_on ? settled : trial.entry_offset();
  return reach;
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
  const auto size = static_cast<int64_t>(window.size);
  // The end of the last record that more bytes leave as it is.
  int64_t settled = 0;
  for (;;) {
    const int64_t offset = trial.offset();
    const ReadResult result = trial.ReadRecord();
    if (result != ReadResult::kRecordRead) {
      if (window.partial) return StopInPartialWindow(trial, size, settled);
      reach.offset =
          RanOutOfWindow(window, trial, result) ? size : trial.entry_offset();
      reach.may_go_on = false;
      return reach;
    }
    // A record that ends before the bytes that have come do is the one
    // that more bytes give too.
    const bool settles = !window.partial || trial.offset() < size;
    if (ParityErrorsOf(trial.record()) > 0) {
      reach.offset = settles ? offset : settled;
      reach.may_go_on = !settles;
      return reach;
    }
    if (settles) settled = trial.offset();
    if (trial.record().length >= oneWord && ++reach.records == most) {
      reach.offset = trial.offset();
      reach.may_go_on = false;
      return reach;
    }
  }
}

ReadOptions WithContainer(const ReadOptions& options, Container container) {
  ReadOptions with = options;
  with.container = container;
  return with;
}

ContainerChoice::ContainerChoice(const ReadOptions& options)
    : options_(options) {}

bool ContainerChoice::Try(const TrialWindow& window) {
  int goingOn = 0;
  for (size_t i = 0; i < std::size(kContainers); ++i) {
    ContainerReach& reach = reaches_[i];
    if (reach.may_go_on) {
      reach = ProbeContainer(
          window, WithContainer(options_, kContainers[i].container), INT64_MAX);
    }
    // Two reads that may go on settle nothing yet: the rest can wait.
    if (reach.may_go_on && ++goingOn == 2) return false;
  }
  return Settled();
}

bool ContainerChoice::Settled() {
  size_t best = 0;
  for (size_t i = 1; i < std::size(kContainers); ++i) {
    if (reaches_[i].offset > reaches_[best].offset) best = i;
  }
  // Every other read has stopped, short of the best (the first of those
  // that reach as far), which more bytes can only take further.
  for (size_t i = 0; i < std::size(kContainers); ++i) {
    if (i != best && reaches_[i].may_go_on) return false;
  }
  chosen_ = kContainers[best].container;
  return true;
}

Container FurthestReadingContainer(const TrialWindow& window,
                                   const ReadOptions& options) {
  ContainerChoice choice(options);
  choice.Try(window);
  return choice.chosen();
}

Container FurthestReadingContainer(TapeImage& tape,
                                   const ReadOptions& options) {
  ContainerChoice choice(options);
  // The bytes held at first, then more than twice those of the last try.
  size_t wanted = 0;
  for (;;) {
    const TrialWindow window = tape.trial_window_so_far(wanted);
    if (choice.Try(window)) return choice.chosen();
    wanted = 2 * window.size + 1;
  }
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
