#include "tape/compression.h"

#include "tape/decompressor.h"
#include "tape/image_magic.h"

// The factory of a format's stream where this build has the format's
// library (VORMIX_HAVE_FORMAT is 1, and its decoder's file is built), null
// where it has not.
#define VORMIX_IF_BUILT(have, factory) VORMIX_IF_BUILT_(have, factory)
#define VORMIX_IF_BUILT_(have, factory) VORMIX_IF_BUILT_##have(factory)
#define VORMIX_IF_BUILT_1(factory) factory
#define VORMIX_IF_BUILT_0(factory) nullptr

namespace vormix {
namespace {

// gzip: 1F 8B and the one method it defines, deflate (8).
bool IsGzip(const uint8_t* first, size_t size) {
  return StartsWith(first, size, "\x1F\x8B\x08", 3);
}

// bzip2: "BZh" and the block size 1 to 9. What follows, a block's magic
// or the end of an empty stream, is the decompressor's to check, so that
// damage there is told in its words.
bool IsBzip2(const uint8_t* first, size_t size) {
  return StartsWith(first, size, "BZh", 3) && size >= 4 && first[3] >= '1' &&
         first[3] <= '9';
}

bool IsXz(const uint8_t* first, size_t size) {
  return StartsWith(first, size,
                    "\xFD"
                    "7zXZ\0",
                    6);
}

// zstd: the magic of a frame, 28 B5 2F FD, or of a skippable frame, which
// may come first: 184D2A50 to 184D2A5F, least significant byte first.
bool IsZstd(const uint8_t* first, size_t size) {
  return StartsWith(first, size, "\x28\xB5\x2F\xFD", 4) ||
         (size >= 4 && (first[0] & 0xF0) == 0x50 &&
          StartsWith(first, size, "\x2A\x4D\x18", 3, 1));
}

bool IsCompress(const uint8_t* first, size_t size) {
  return StartsWith(first, size, "\x1F\x9D", 2);
}

const CompressionFormat* FormatOf(Compression compression) {
  for (size_t i = 0; i < kCompressionFormatCount; ++i) {
    if (kCompressionFormats[i].compression == compression) {
      return &kCompressionFormats[i];
    }
  }
  return nullptr;
}

}  // namespace

const CompressionFormat kCompressionFormats[] = {
    {Compression::kGzip, "gzip", IsGzip,
     VORMIX_IF_BUILT(VORMIX_HAVE_GZIP, MakeGzipStream),
     VORMIX_IF_BUILT(VORMIX_HAVE_GZIP, MakeZlibBlockDecoder)},
    {Compression::kBzip2, "bzip2", IsBzip2,
     VORMIX_IF_BUILT(VORMIX_HAVE_BZIP2, MakeBzip2Stream),
     VORMIX_IF_BUILT(VORMIX_HAVE_BZIP2, MakeBzip2BlockDecoder)},
    {Compression::kXz, "xz", IsXz,
     VORMIX_IF_BUILT(VORMIX_HAVE_XZ, MakeXzStream), nullptr},
    {Compression::kZstd, "zstd", IsZstd,
     VORMIX_IF_BUILT(VORMIX_HAVE_ZSTD, MakeZstdStream), nullptr},
    {Compression::kCompress, "compress", IsCompress,
     VORMIX_IF_BUILT(VORMIX_HAVE_COMPRESS, MakeCompressStream), nullptr},
};
const size_t kCompressionFormatCount =
    sizeof kCompressionFormats / sizeof kCompressionFormats[0];

Compression CompressionOf(const uint8_t* first, size_t size) {
  for (size_t i = 0; i < kCompressionFormatCount; ++i) {
    if (kCompressionFormats[i].starts(first, size)) {
      return kCompressionFormats[i].compression;
    }
  }
  return Compression::kNone;
}

const char* CompressionName(Compression compression) {
  const CompressionFormat* format = FormatOf(compression);
  return format != nullptr ? format->name : "none";
}

std::unique_ptr<StreamDecoder> MakeBlockDecoder(Compression compression) {
  const CompressionFormat* format = FormatOf(compression);
  if (format == nullptr || format->make_block_decoder == nullptr) {
    return nullptr;
  }
  return format->make_block_decoder();
}

bool CanDecompress(Compression compression) {
  const CompressionFormat* format = FormatOf(compression);
  return format == nullptr || format->make_stream != nullptr;
}

std::unique_ptr<ByteStream> MakeDecompressor(Compression compression,
                                             ByteSource& compressed) {
  const CompressionFormat* format = FormatOf(compression);
  if (format == nullptr || format->make_stream == nullptr) return nullptr;
  return format->make_stream(compressed);
}

}  // namespace vormix
