// Writes the tape images that the benchmarks run on:
//   make_bench_tapes raw MIB PATH   records of 3840 pseudo-random bytes
//   make_bench_tapes dump MIB PATH  a dump tape: the four labels, then
//                                   permanent files of 100 full blocks each
//                                   of pseudo-random words
//   make_bench_tapes SET MIB PATH   the same dump tape, its files lines of
//                                   program text written in SET: display63,
//                                   6/12 (mixed case) or 8/12 (mixed case)
// Each image is about MIB mebibytes. The tape is built and written a piece
// at a time, so that the generator's memory does not grow with the size.
// A fourth argument names the container of the same records (tap, tap-be,
// tpc, aws, p7b), and "7" after it writes them as 7-track frames, one a
// byte (p7b always does): a raw record then holds 3840 frames.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/source_lines.h"
#include "tools/tape_writer.h"

namespace {

constexpr size_t kRawRecordBytes = 3840;
constexpr size_t kBlocksPerFile = 100;
constexpr size_t kWordsPerBlock = 511;  // a control word makes 512

// Appends the tape built so far to file and empties it; the writer goes
// on where it was.
bool Spill(vormix::TapeWriter& tape, std::FILE* file) {
  const vormix::Bytes bytes = tape.TakeBytes();
  return std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
}

// The pseudo-random data of a raw record: bytes, or 7-track frames.
vormix::Bytes RawRecord(unsigned seed, bool sevenTrack) {
  vormix::Bytes bytes = vormix::RandomBytes(kRawRecordBytes, seed);
  if (!sevenTrack) return bytes;
  return vormix::CodesToFrames(
      std::vector<uint8_t>(bytes.begin(), bytes.end()));
}

bool WriteRawTape(uint64_t targetBytes, vormix::TapeWriter& tape,
                  bool sevenTrack, std::FILE* file) {
  uint64_t written = 0;
  for (unsigned seed = 1; written < targetBytes;) {
    for (int i = 0; i < 256 && written < targetBytes; ++i) {
      tape.Record(RawRecord(seed++, sevenTrack));
      written += kRawRecordBytes + 8;
    }
    if (!Spill(tape, file)) return false;
  }
  return true;
}

// The sets a text tape can be written in.
enum class TextSet { kNone, kDisplay63, kSixTwelve, kEightTwelve };

// A file of pseudo-random words, or of at least as many words of text
// lines in set.
vormix::Words FileWords(TextSet set, unsigned seed) {
  const size_t words = kBlocksPerFile * kWordsPerBlock;
  if (set == TextSet::kNone) return vormix::RandomWords(words, seed);
  // A line takes about four words.
  const std::vector<std::string> lines =
      vormix::SourceLines(words / 4, seed, set != TextSet::kDisplay63);
  return set == TextSet::kEightTwelve ? vormix::TwelveBitLineWords(lines)
                                      : vormix::TextLineWords(lines);
}

bool WriteDumpTape(uint64_t targetBytes, TextSet set, vormix::TapeWriter& tape,
                   std::FILE* file) {
  tape.DumpLabels("BENCH1", "86123");
  uint64_t written = tape.bytes().size();
  if (!Spill(tape, file)) return false;
  for (int number = 1; written < targetBytes; ++number) {
    const vormix::Words data = FileWords(set, static_cast<unsigned>(number));
    char name[16];
    std::snprintf(name, sizeof name, "PF%06d", number);
    tape.PermanentFile(name, "86120", data);
    written += tape.bytes().size();
    if (!Spill(tape, file)) return false;
  }
  return true;
}

int Usage() {
  std::fprintf(stderr,
               "usage: make_bench_tapes raw|dump|display63|6/12|8/12 MIB "
               "PATH [CONTAINER [7]]\n");
  return 1;
}

// The tape kinds other than raw.
bool DumpKindNamed(const std::string& kind, TextSet* set) {
  static const struct {
    const char* name;
    TextSet set;
  } kKinds[] = {{"dump", TextSet::kNone},
                {"display63", TextSet::kDisplay63},
                {"6/12", TextSet::kSixTwelve},
                {"8/12", TextSet::kEightTwelve}};
  for (const auto& entry : kKinds) {
    if (kind == entry.name) {
      *set = entry.set;
      return true;
    }
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4 || argc > 6) return Usage();
  vormix::Container container = vormix::Container::kTap;
  if (argc >= 5 && !vormix::ContainerNamed(argv[4], &container)) {
    return Usage();
  }
  if (argc == 6 && std::string(argv[5]) != "7") return Usage();
  const bool sevenTrack = argc == 6 || vormix::RowOf(container).seven_track;
  vormix::TapeWriter tape(container);
  if (sevenTrack) tape.SevenTrack();
  const std::string kind = argv[1];
  char* end = nullptr;
  const unsigned long mib = std::strtoul(argv[2], &end, 10);
  if (*argv[2] == '\0' || *end != '\0' || mib == 0) return Usage();
  TextSet set = TextSet::kNone;
  if (kind != "raw" && !DumpKindNamed(kind, &set)) return Usage();

  std::FILE* file = std::fopen(argv[3], "wb");
  if (file == nullptr) {
    std::perror(argv[3]);
    return 1;
  }
  const uint64_t targetBytes = uint64_t{mib} << 20;
  const bool written = kind == "raw"
                           ? WriteRawTape(targetBytes, tape, sevenTrack, file)
                           : WriteDumpTape(targetBytes, set, tape, file);
  if (std::fclose(file) != 0 || !written) {
    std::perror(argv[3]);
    return 1;
  }
  return 0;
}
