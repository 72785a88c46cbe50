// The compression formats an image may come in: one row of
// kCompressionFormats each, with the test of its first bytes and the
// factory of the stream that decompresses it (tape/decompressor.h), which
// a build has when it has the format's library (cmake/compression.cmake).
#ifndef VORMIX_TAPE_COMPRESSION_H_
#define VORMIX_TAPE_COMPRESSION_H_

#include <cstddef>
#include <cstdint>
#include <memory>

#include "tape/byte_source.h"

namespace vormix {

class StreamDecoder;

enum class Compression : uint8_t {
  kNone,
  kGzip,
  kBzip2,
  kXz,
  kZstd,
  kCompress
};

// One compression format.
struct CompressionFormat {
  Compression compression;
  const char* name;  // as its own tool has it: "gzip"
  // True when first (size bytes, at most kMagicBytes) begins as the
  // format's streams do. No format's magic can start a record of the tape
  // framing: each reads as a length past 4096.
  bool (*starts)(const uint8_t* first, size_t size);
  // A stream of the decompressed bytes of compressed (which must outlive
  // it); null when this build lacks the format's library.
  std::unique_ptr<ByteStream> (*make_stream)(ByteSource& compressed);
  // A decoder of one block compressed whole in the library's own stream,
  // as a HET record is (zlib's for gzip's library); null where this build
  // lacks the library or the format has no such form.
  std::unique_ptr<StreamDecoder> (*make_block_decoder)();
};

// Every format, in the order their magics are tested.
extern const CompressionFormat kCompressionFormats[];
extern const size_t kCompressionFormatCount;

// The compression whose magic first (size bytes) starts with; kNone for an
// image that is not compressed. It looks at no more than the first
// kCompressionMagicBytes (xz's magic), so that an image fed slowly is
// opened once those have come.
constexpr size_t kCompressionMagicBytes = 6;
Compression CompressionOf(const uint8_t* first, size_t size);

// The format's name in its row: "gzip", "bzip2", "xz", "zstd", "compress";
// "none" for kNone.
const char* CompressionName(Compression compression);

// A decoder of one block compressed whole in the format's library's own
// stream (CompressionFormat::make_block_decoder), or null.
std::unique_ptr<StreamDecoder> MakeBlockDecoder(Compression compression);

// True when this build can decompress the format.
bool CanDecompress(Compression compression);

// A stream of the decompressed bytes of compressed (which must outlive it),
// or null when this build cannot decompress the format.
std::unique_ptr<ByteStream> MakeDecompressor(Compression compression,
                                             ByteSource& compressed);

}  // namespace vormix

#endif  // VORMIX_TAPE_COMPRESSION_H_
