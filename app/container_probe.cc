#include "app/container_probe.h"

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

}  // namespace

ContainerReach ProbeContainer(const char* path, const ReadOptions& options,
                              int64_t most) {
  ContainerReach reach;
  // The reader's messages of a trial read are nobody's: an Output on no
  // descriptor drops them.
  Output nowhere(-1);
  TapeImage tape(nowhere);
  if (tape.Open(path) != 0) return reach;
  ReadOptions trial = options;
  trial.recover = false;
  tape.set_options(trial);
  trial = tape.options();  // with the container's own 7-track frames
  for (;;) {
    const int64_t offset = tape.offset();
    const ReadResult result = tape.ReadRecord();
    if (result != ReadResult::kRecordRead) {
      reach.clean = !tape.stopped_early();
      reach.offset = reach.clean ? tape.offset() : tape.entry_offset();
      return reach;
    }
    if (ParityErrorsOf(tape.record()) > 0) {
      reach.offset = offset;
      return reach;
    }
    if (tape.record().length >= OneWord(trial) && ++reach.records == most) {
      reach.offset = tape.offset();
      reach.clean = true;
      return reach;
    }
  }
}

ReadOptions WithContainer(const ReadOptions& options, Container container) {
  ReadOptions with = options;
  with.container = container;
  return with;
}

Container FurthestReadingContainer(const char* path,
                                   const ReadOptions& options) {
  Container best = kContainers[0].container;
  int64_t furthest = -1;
  for (const ContainerRow& word : kContainers) {
    const ContainerReach reach =
        ProbeContainer(path, WithContainer(options, word.container), INT64_MAX);
    if (reach.offset > furthest) {
      furthest = reach.offset;
      best = word.container;
    }
  }
  return best;
}

const char* ContainerThatReadsTheStart(const char* path,
                                       const ReadOptions& options) {
  for (const ContainerRow& word : kContainers) {
    if (word.container == options.container) continue;
    const ContainerReach reach = ProbeContainer(
        path, WithContainer(options, word.container), kFirstRecords);
    if (reach.records == kFirstRecords) return word.name;
  }
  return nullptr;
}

}  // namespace vormix
