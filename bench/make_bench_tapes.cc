// Writes the tape images that the benchmarks run on:
//   make_bench_tapes raw MIB PATH   records of 3840 pseudo-random bytes
//   make_bench_tapes dump MIB PATH  a dump tape: the four labels, then
//                                   permanent files of 100 full blocks each
// Each image is about MIB mebibytes. The tape is built and written a piece
// at a time, so that the generator's memory does not grow with the size.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tools/tape_writer.h"

namespace {

constexpr size_t kRawRecordBytes = 3840;
constexpr size_t kBlocksPerFile = 100;
constexpr size_t kWordsPerBlock = 511;  // a control word makes 512

// Appends the tape built so far to file and empties it.
bool Spill(vormix::TapeWriter& tape, std::FILE* file) {
  const vormix::Bytes& bytes = tape.bytes();
  const bool written =
      std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  tape = vormix::TapeWriter();
  return written;
}

bool WriteRawTape(uint64_t targetBytes, std::FILE* file) {
  uint64_t written = 0;
  for (unsigned seed = 1; written < targetBytes;) {
    vormix::TapeWriter tape;
    for (int i = 0; i < 256 && written < targetBytes; ++i) {
      tape.Record(vormix::RandomBytes(kRawRecordBytes, seed++));
      written += kRawRecordBytes + 8;
    }
    if (!Spill(tape, file)) return false;
  }
  return true;
}

bool WriteDumpTape(uint64_t targetBytes, std::FILE* file) {
  vormix::TapeWriter tape;
  tape.DumpLabels("BENCH1", "86123");
  uint64_t written = tape.bytes().size();
  if (!Spill(tape, file)) return false;
  for (int number = 1; written < targetBytes; ++number) {
    const vormix::Words data = vormix::RandomWords(
        kBlocksPerFile * kWordsPerBlock, static_cast<unsigned>(number));
    char name[16];
    std::snprintf(name, sizeof name, "PF%06d", number);
    tape.PermanentFile(name, "86120", data);
    written += tape.bytes().size();
    if (!Spill(tape, file)) return false;
  }
  return true;
}

int Usage() {
  std::fprintf(stderr, "usage: make_bench_tapes raw|dump MIB PATH\n");
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) return Usage();
  const std::string kind = argv[1];
  char* end = nullptr;
  const unsigned long mib = std::strtoul(argv[2], &end, 10);
  if (*argv[2] == '\0' || *end != '\0' || mib == 0) return Usage();
  if (kind != "raw" && kind != "dump") return Usage();

  std::FILE* file = std::fopen(argv[3], "wb");
  if (file == nullptr) {
    std::perror(argv[3]);
    return 1;
  }
  const uint64_t targetBytes = uint64_t{mib} << 20;
  const bool written = kind == "raw" ? WriteRawTape(targetBytes, file)
                                     : WriteDumpTape(targetBytes, file);
  if (std::fclose(file) != 0 || !written) {
    std::perror(argv[3]);
    return 1;
  }
  return 0;
}
