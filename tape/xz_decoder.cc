// xz, through liblzma.
#include <lzma.h>

#include "tape/decompressor.h"

namespace vormix {
namespace {

// liblzma gives codes, no text: these are the xz tool's own words.
const char* XzDamage(lzma_ret result) {
  switch (result) {
    case LZMA_FORMAT_ERROR:
      return "file format not recognized";
    case LZMA_OPTIONS_ERROR:
      return "unsupported options";
    case LZMA_DATA_ERROR:
      return "compressed data is corrupt";
    case LZMA_MEM_ERROR:
      return "cannot allocate memory";
    case LZMA_MEMLIMIT_ERROR:
      return "memory usage limit reached";
    default:
      return "internal error (bug)";
  }
}

class XzDecoder : public StreamDecoder {
 public:
  // Concatenated streams are decoded as one; memory as the file needs.
  XzDecoder()
      : init_(lzma_stream_decoder(&stream_, UINT64_MAX, LZMA_CONCATENATED)) {}
  ~XzDecoder() override { lzma_end(&stream_); }
  XzDecoder(const XzDecoder&) = delete;
  XzDecoder& operator=(const XzDecoder&) = delete;

  Step Decode(const uint8_t* in, size_t in_size, uint8_t* out, size_t out_size,
              size_t* consumed, size_t* produced) override {
    if (init_ != LZMA_OK) return Failed(init_);
    stream_.next_in = in;
    stream_.avail_in = in_size;
    stream_.next_out = out;
    stream_.avail_out = out_size;
    // The end of the file ends the last stream, or shows it cut short.
    const lzma_ret result =
        lzma_code(&stream_, in_size == 0 ? LZMA_FINISH : LZMA_RUN);
    *consumed = in_size - stream_.avail_in;
    *produced = out_size - stream_.avail_out;
    if (result == LZMA_STREAM_END) return Step::kEnd;
    // LZMA_BUF_ERROR: no progress was possible, which the caller sees.
    if (result == LZMA_OK || result == LZMA_BUF_ERROR) return Step::kGoesOn;
    return Failed(result);
  }

  // Concatenated streams end only with the file: nothing follows kEnd.
  void Restart() override {}

  const char* damage() const override { return damage_; }

 private:
  Step Failed(lzma_ret result) {
    damage_ = XzDamage(result);
    return Step::kDamaged;
  }

  lzma_stream stream_ = LZMA_STREAM_INIT;
  lzma_ret init_;
  const char* damage_ = "";
};

}  // namespace

std::unique_ptr<ByteStream> MakeXzStream(ByteSource& compressed) {
  return std::make_unique<DecodingStream>(Compression::kXz, compressed,
                                          std::make_unique<XzDecoder>());
}

}  // namespace vormix
