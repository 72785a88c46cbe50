// Micro-benchmarks of the per-record hot paths: the two record dumps, the
// packing of a record into words and the text of a file's block of words.
// Each runs on a record of 3840 pseudo-random bytes (512 words), the record
// size of the whole-program benchmark, and reports the record bytes it
// consumes per second.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>

#include "base/output.h"
#include "base/vector_paths.h"
#include "bench/source_lines.h"
#include "dump/ascii_fancy_dump.h"
#include "dump/raw_dump.h"
#include "pfdump/text_decoder.h"
#include "pfdump/word_images.h"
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
  const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  {
    Output out(null);
    int64_t recordNumber = 1;
    while (state.KeepRunning()) {
      dump(recordNumber++, kRecord.bytes, kRecordBytes, out);
    }
  }
  ::close(null);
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

void BM_WriteWordImages(benchmark::State& state) {
  const RecordWords record(kRecord.bytes, kRecordBytes);
  std::vector<char> images(8 * static_cast<size_t>(record.count()));
  while (state.KeepRunning()) {
    WriteWordImages(record, 0, record.count(), images.data());
    benchmark::ClobberMemory();
  }
  SetBytesProcessed(state);
}
BENCHMARK(BM_WriteWordImages);

// The text of one block of 512 words, the words of the record.
void BenchTextDecoder(benchmark::State& state, Charset charset) {
  const Bytes bytes = WordsToBytes(RandomWords(kRecordBytes * 2 / 15, 12345));
  const RecordWords record(bytes.data(), static_cast<int32_t>(bytes.size()));
  const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  {
    Output out(null);
    TextDecoder decoder(charset, out);
    while (state.KeepRunning()) {
      decoder.Decode(record, 0, record.count());
    }
    decoder.Finish();
  }
  ::close(null);
  SetBytesProcessed(state);
}

void BM_TextDecoderDisplay(benchmark::State& state) {
  BenchTextDecoder(state, Charset::kDisplay);
}
BENCHMARK(BM_TextDecoderDisplay);

void BM_TextDecoderSixTwelve(benchmark::State& state) {
  BenchTextDecoder(state, Charset::kSixTwelve);
}
BENCHMARK(BM_TextDecoderSixTwelve);

void BM_TextDecoderEightTwelve(benchmark::State& state) {
  BenchTextDecoder(state, Charset::kEightTwelve);
}
BENCHMARK(BM_TextDecoderEightTwelve);

// The text of program source in charset (display63, or 6/12 in mixed
// case), about four words a line, with no vector path wider than the
// argument (a VectorPaths value); the figure is the bytes of the words
// decoded.
void BenchTextDecoderLines(benchmark::State& state, Charset charset) {
  const Bytes bytes = WordsToBytes(
      TextLineWords(SourceLines(1000, 1, charset == Charset::kSixTwelve)));
  const RecordWords record(bytes.data(), static_cast<int32_t>(bytes.size()));
  LimitVectorPaths(static_cast<VectorPaths>(state.range(0)));
  const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  {
    Output out(null);
    TextDecoder decoder(charset, out);
    while (state.KeepRunning()) {
      decoder.Decode(record, 0, record.count());
    }
    decoder.Finish();
  }
  ::close(null);
  LimitVectorPaths(VectorPaths::kAvx512);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(bytes.size()));
}

void BM_TextDecoderDisplay63Lines(benchmark::State& state) {
  BenchTextDecoderLines(state, Charset::kDisplay63);
}
BENCHMARK(BM_TextDecoderDisplay63Lines)
    ->Arg(static_cast<int>(VectorPaths::kPortable))
    ->Arg(static_cast<int>(VectorPaths::kAvx2))
    ->Arg(static_cast<int>(VectorPaths::kAvx512));

void BM_TextDecoderSixTwelveLines(benchmark::State& state) {
  BenchTextDecoderLines(state, Charset::kSixTwelve);
}
BENCHMARK(BM_TextDecoderSixTwelveLines)
    ->Arg(static_cast<int>(VectorPaths::kPortable))
    ->Arg(static_cast<int>(VectorPaths::kAvx2));

}  // namespace
}  // namespace vormix
