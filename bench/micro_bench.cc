// Micro-benchmarks of the per-record hot paths: the two record dumps and
// the packing of a record into words. Each runs on a record of 3840
// pseudo-random bytes, the record size of the whole-program benchmark, and
// reports the record bytes it consumes per second.
#include <benchmark/benchmark.h>
#include <fcntl.h>

#include <cstdint>

#include "dump/ascii_fancy_dump.h"
#include "dump/raw_dump.h"
#include "pfdump/word_buffer.h"
#include "tape/output.h"
#include "tape/tape_image.h"

namespace vormix {
namespace {

constexpr int32_t kRecordBytes = 3840;

struct Record {
  uint8_t bytes[kRecordCapacity];
  Record() {
    uint64_t state = 12345;
    for (uint8_t& b : bytes) {
      state = state * 6364136223846793005u + 1442695040888963407u;
      b = static_cast<uint8_t>(state >> 56);
    }
  }
};

const Record kRecord;

void SetBytesProcessed(benchmark::State& state) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          kRecordBytes);
}

// Runs a record dump into an Output on /dev/null, so that the cost of the
// write(2) calls is counted but no device is involved.
template <typename Dump>
void BenchDump(benchmark::State& state, Dump dump) {
  Output out(::open("/dev/null", O_WRONLY | O_CLOEXEC));
  int64_t recordNumber = 1;
  while (state.KeepRunning()) {
    dump(recordNumber++, kRecord.bytes, kRecordBytes, out);
  }
  out.Close();
  SetBytesProcessed(state);
}

void BM_DumpRawRecord(benchmark::State& state) {
  BenchDump(state, DumpRawRecord);
}
BENCHMARK(BM_DumpRawRecord);

void BM_DumpAsciiFancyRecord(benchmark::State& state) {
  BenchDump(state, DumpAsciiFancyRecord);
}
BENCHMARK(BM_DumpAsciiFancyRecord);

void BM_PackRecordWords(benchmark::State& state) {
  WordBuffer buffer;
  while (state.KeepRunning()) {
    benchmark::DoNotOptimize(
        PackRecordWords(kRecord.bytes, kRecordBytes, buffer));
    benchmark::ClobberMemory();
  }
  SetBytesProcessed(state);
}
BENCHMARK(BM_PackRecordWords);

}  // namespace
}  // namespace vormix
