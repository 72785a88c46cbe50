// gzip, through zlib's inflate.
#include <zlib.h>

#include <climits>

#include "tape/decompressor.h"

namespace vormix {
namespace {

// zlib counts in unsigned int.
uInt Clamp(size_t n) { return n < UINT_MAX ? static_cast<uInt>(n) : UINT_MAX; }

class GzipDecoder : public StreamDecoder {
 public:
  // windowBits as inflateInit2 takes them: 16 + 15 for a gzip header and
  // trailer and the largest window, 15 for zlib's own header and trailer.
  explicit GzipDecoder(int windowBits)
      : init_(inflateInit2(&stream_, windowBits)) {}
  ~GzipDecoder() override { inflateEnd(&stream_); }
  GzipDecoder(const GzipDecoder&) = delete;
  GzipDecoder& operator=(const GzipDecoder&) = delete;

  Step Decode(const uint8_t* in, size_t in_size, uint8_t* out, size_t out_size,
              size_t* consumed, size_t* produced) override {
    if (init_ != Z_OK) return Failed(init_);
    stream_.next_in = const_cast<Bytef*>(in);  // zlib never writes to it
    stream_.avail_in = Clamp(in_size);
    stream_.next_out = out;
    stream_.avail_out = Clamp(out_size);
    const uInt inBefore = stream_.avail_in;
    const uInt outBefore = stream_.avail_out;
    const int result = inflate(&stream_, Z_NO_FLUSH);
    *consumed = inBefore - stream_.avail_in;
    *produced = outBefore - stream_.avail_out;
    if (result == Z_STREAM_END) return Step::kEnd;
    // Z_BUF_ERROR: no progress was possible, which the caller sees.
    if (result == Z_OK || result == Z_BUF_ERROR) return Step::kGoesOn;
    return Failed(result);
  }

  void Restart() override { inflateReset(&stream_); }

  const char* damage() const override { return damage_; }

 private:
  Step Failed(int result) {
    damage_ = stream_.msg != nullptr ? stream_.msg : zError(result);
    return Step::kDamaged;
  }

  z_stream stream_{};
  int init_;
  const char* damage_ = "";
};

}  // namespace

std::unique_ptr<ByteStream> MakeGzipStream(ByteSource& compressed) {
  return std::make_unique<DecodingStream>(
      Compression::kGzip, compressed, std::make_unique<GzipDecoder>(16 + 15));
}

std::unique_ptr<StreamDecoder> MakeZlibBlockDecoder() {
  return std::make_unique<GzipDecoder>(15);
}

}  // namespace vormix
