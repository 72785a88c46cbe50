// zstd, through libzstd.
#include <zstd.h>

#include "tape/decompressor.h"

namespace vormix {
namespace {

class ZstdDecoder : public StreamDecoder {
 public:
  ZstdDecoder() : stream_(ZSTD_createDStream()) {}
  ~ZstdDecoder() override { ZSTD_freeDStream(stream_); }
  ZstdDecoder(const ZstdDecoder&) = delete;
  ZstdDecoder& operator=(const ZstdDecoder&) = delete;

  // Frames follow each other in one stream; the file ends cleanly only
  // where a frame ended.
  Step Decode(const uint8_t* in, size_t in_size, uint8_t* out, size_t out_size,
              size_t* consumed, size_t* produced) override {
    *consumed = 0;
    *produced = 0;
    // The constructor cannot report a failed allocation, so each call reports it here, before
    // libzstd gets the null stream.
    if (stream_ == nullptr) {
      damage_ = "Allocation error : not enough memory";
      return Step::kDamaged;
    }
    // Empty input inside a frame still goes to libzstd, which may hold output that did not fit
    // before.
    if (in_size == 0 && frame_ended_) return Step::kEnd;
    ZSTD_inBuffer input = {in, in_size, 0};
    ZSTD_outBuffer output = {out, out_size, 0};
    const size_t result = ZSTD_decompressStream(stream_, &output, &input);
    *consumed = input.pos;
    *produced = output.pos;
    if (ZSTD_isError(result)) {
      damage_ = ZSTD_getErrorName(result);
      return Step::kDamaged;
    }
    // 0 means a frame is fully decoded and flushed; other values mean more input or output is due.
    // The first bytes of a next frame therefore clear the flag again.
    frame_ended_ = result == 0;
    return Step::kGoesOn;
  }

  // Nothing to reset: libzstd begins the next frame on the same stream.
  void Restart() override {}

  const char* damage() const override { return damage_; }

 private:
  ZSTD_DStream* stream_;
  // False at first, so an empty file does not count as a clean end.
  bool frame_ended_ = false;
  const char* damage_ = "";
};

}  // namespace

std::unique_ptr<ByteStream> MakeZstdStream(ByteSource& compressed) {
  return std::make_unique<DecodingStream>(Compression::kZstd, compressed,
                                          std::make_unique<ZstdDecoder>());
}

}  // namespace vormix
