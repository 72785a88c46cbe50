// Micro-benchmarks of the per-record hot paths: the two record dumps and
// the packing of a record into words. Each runs on a record of 3840
// pseudo-random bytes, the record size of the whole-program benchmark, and
// reports the record bytes it consumes per second.
#include <benchmark/benchmark.h>
#include <fcntl.h>

#include <algorithm>
#include <cstdint>

#include "dump/ascii_fancy_dump.h"
#include "dump/raw_dump.h"
#include "pfdump/word_buffer.h"
#include "tape/output.h"
#include "tape/tape_image.h"
#include "tools/tape_writer.h"

namespace vormix {
namespace {

constexpr int32_t kRecordBytes = 3840;

struct Record {
  uint8_t bytes[kRecordCapacity];
  Record() {
    const Bytes random = RandomBytes(kRecordCapacity, 12345);
    std::copy(random.begin(), random.end(), bytes);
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
