#include "tools/compressor.h"

#if VORMIX_HAVE_GZIP
#include <zlib.h>
#endif
#if VORMIX_HAVE_BZIP2
#include <bzlib.h>
#endif
#if VORMIX_HAVE_XZ
#include <lzma.h>
#endif
#if VORMIX_HAVE_ZSTD
#include <zstd.h>
#endif
#if VORMIX_HAVE_COMPRESS
#include <archive.h>
#include <archive_entry.h>
#endif

namespace vormix {
namespace {

// Room for what any of the formats makes of size bytes; a build without
// the formats that take it leaves it unused.
[[maybe_unused]] size_t Bound(size_t size) { return size + size / 2 + 1024; }

#if VORMIX_HAVE_GZIP
bool Gzip(const Bytes& bytes, Bytes* out) {
  z_stream stream{};
  // 16 + 15: a gzip header and trailer, and the largest window.
  if (deflateInit2(&stream, 9, Z_DEFLATED, 16 + 15, 8, Z_DEFAULT_STRATEGY) !=
      Z_OK) {
    return false;
  }
  out->resize(deflateBound(&stream, static_cast<uLong>(bytes.size())) + 32);
  stream.next_in = const_cast<Bytef*>(bytes.data());
  stream.avail_in = static_cast<uInt>(bytes.size());
  stream.next_out = out->data();
  stream.avail_out = static_cast<uInt>(out->size());
  const bool done = deflate(&stream, Z_FINISH) == Z_STREAM_END;
  out->resize(stream.total_out);
  deflateEnd(&stream);
  return done;
}
#endif

#if VORMIX_HAVE_GZIP
// zlib's own stream, with its header and Adler-32 check.
bool Zlib(const Bytes& bytes, Bytes* out) {
  uLongf size = compressBound(static_cast<uLong>(bytes.size()));
  out->resize(size);
  const bool done = compress2(out->data(), &size, bytes.data(),
                              static_cast<uLong>(bytes.size()), 9) == Z_OK;
  out->resize(size);
  return done;
}
#endif

#if VORMIX_HAVE_BZIP2
bool Bzip2(const Bytes& bytes, Bytes* out) {
  out->resize(Bound(bytes.size()));
  unsigned size = static_cast<unsigned>(out->size());
  std::vector<char> in(bytes.begin(), bytes.end());
  const bool done = BZ2_bzBuffToBuffCompress(
                        reinterpret_cast<char*>(out->data()), &size, in.data(),
                        static_cast<unsigned>(in.size()), 9, 0, 0) == BZ_OK;
  out->resize(size);
  return done;
}
#endif

#if VORMIX_HAVE_XZ
bool Xz(const Bytes& bytes, Bytes* out) {
  out->resize(Bound(bytes.size()));
  size_t size = 0;
  const bool done =
      lzma_easy_buffer_encode(6, LZMA_CHECK_CRC64, nullptr, bytes.data(),
                              bytes.size(), out->data(), &size,
                              out->size()) == LZMA_OK;
  out->resize(size);
  return done;
}
#endif

#if VORMIX_HAVE_ZSTD
bool Zstd(const Bytes& bytes, Bytes* out) {
  ZSTD_CCtx* context = ZSTD_createCCtx();
  if (context == nullptr) return false;
  ZSTD_CCtx_setParameter(context, ZSTD_c_checksumFlag, 1);
  out->resize(ZSTD_compressBound(bytes.size()));
  const size_t size = ZSTD_compress2(context, out->data(), out->size(),
                                     bytes.data(), bytes.size());
  ZSTD_freeCCtx(context);
  if (ZSTD_isError(size)) return false;
  out->resize(size);
  return true;
}
#endif

#if VORMIX_HAVE_COMPRESS
bool CompressZ(const Bytes& bytes, Bytes* out) {
  out->resize(Bound(bytes.size()));
  archive* writer = archive_write_new();
  archive_write_add_filter_compress(writer);
  archive_write_set_format_raw(writer);
  // One write of the whole image: no padding to a block size.
  archive_write_set_bytes_in_last_block(writer, 1);
  size_t used = 0;
  archive_entry* entry = archive_entry_new();
  archive_entry_set_filetype(entry, AE_IFREG);
  archive_entry_set_size(entry, static_cast<la_int64_t>(bytes.size()));
  const bool done = archive_write_open_memory(writer, out->data(), out->size(),
                                              &used) == ARCHIVE_OK &&
                    archive_write_header(writer, entry) == ARCHIVE_OK &&
                    archive_write_data(writer, bytes.data(), bytes.size()) ==
                        static_cast<la_ssize_t>(bytes.size()) &&
                    archive_write_close(writer) == ARCHIVE_OK;
  archive_entry_free(entry);
  archive_write_free(writer);
  out->resize(used);
  return done;
}
#endif

}  // namespace

// A build without any of the libraries uses neither bytes nor compressed.
bool Compress(Compression format, [[maybe_unused]] const Bytes& bytes,
              [[maybe_unused]] Bytes* compressed) {
  switch (format) {
#if VORMIX_HAVE_GZIP
    case Compression::kGzip:
      return Gzip(bytes, compressed);
#endif
#if VORMIX_HAVE_BZIP2
    case Compression::kBzip2:
      return Bzip2(bytes, compressed);
#endif
#if VORMIX_HAVE_XZ
    case Compression::kXz:
      return Xz(bytes, compressed);
#endif
#if VORMIX_HAVE_ZSTD
    case Compression::kZstd:
      return Zstd(bytes, compressed);
#endif
#if VORMIX_HAVE_COMPRESS
    case Compression::kCompress:
      return CompressZ(bytes, compressed);
#endif
    default:
      return false;
  }
}

bool CompressBlock(Compression format, [[maybe_unused]] const Bytes& bytes,
                   [[maybe_unused]] Bytes* compressed) {
  switch (format) {
#if VORMIX_HAVE_GZIP
    case Compression::kGzip:
      return Zlib(bytes, compressed);
#endif
#if VORMIX_HAVE_BZIP2
    case Compression::kBzip2:
      return Bzip2(bytes, compressed);
#endif
    default:
      return false;
  }
}

}  // namespace vormix
