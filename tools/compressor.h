// Compressing images in memory, through the libraries that the reader
// decompresses with, for the tests, the fuzz seeds and the benchmarks.
#ifndef VORMIX_TOOLS_COMPRESSOR_H_
#define VORMIX_TOOLS_COMPRESSOR_H_

#include "tape/compression.h"
#include "tools/tape_writer.h"

namespace vormix {

// Every compression format, in the order the tests try them.
constexpr Compression kCompressions[] = {
    Compression::kGzip, Compression::kBzip2, Compression::kXz,
    Compression::kZstd, Compression::kCompress};

// bytes compressed in the format, as one stream (zstd with its content
// checksum), into *compressed. False when this build has no library for
// the format (CanDecompress), or the library fails.
bool Compress(Compression format, const Bytes& bytes, Bytes* compressed);

// bytes compressed whole in the library's own stream, as a HET record is
// (MakeBlockDecoder): zlib's for kGzip, bzip2's for kBzip2. False for the
// other formats, or when this build lacks the library.
bool CompressBlock(Compression format, const Bytes& bytes, Bytes* compressed);

}  // namespace vormix

#endif  // VORMIX_TOOLS_COMPRESSOR_H_
