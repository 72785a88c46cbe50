// bzip2, through libbz2.
#include <bzlib.h>

#include <climits>

#include "tape/decompressor.h"

namespace vormix {
namespace {

// libbz2 counts in unsigned int. A plain cast would turn 2^32 bytes into 0, which looks like the
// end of input; what is clamped off is left for a later call.
unsigned Clamp(size_t n) {
  return n < UINT_MAX ? static_cast<unsigned>(n) : UINT_MAX;
}

// libbz2 gives codes, no text: these are the bzip2 tool's own words.
const char* Bzip2Damage(int result) {
  switch (result) {
    case BZ_DATA_ERROR:
      return "data integrity (CRC) error in data";
    case BZ_DATA_ERROR_MAGIC:
      return "bad magic number";
    case BZ_MEM_ERROR:
      return "out of memory";
    default:
      return "internal error";
  }
}

class Bzip2Decoder : public StreamDecoder {
 public:
  Bzip2Decoder() : init_(BZ2_bzDecompressInit(&stream_, 0, 0)) {}
  ~Bzip2Decoder() override { BZ2_bzDecompressEnd(&stream_); }
  Bzip2Decoder(const Bzip2Decoder&) = delete;
  Bzip2Decoder& operator=(const Bzip2Decoder&) = delete;

  Step Decode(const uint8_t* in, size_t in_size, uint8_t* out, size_t out_size,
              size_t* consumed, size_t* produced) override {
    // A constructor or Restart that could not set up libbz2 shows here, as damage at the next
    // Decode.
    if (init_ != BZ_OK) return Failed(init_);
    // libbz2 never writes to its input.
    stream_.next_in = const_cast<char*>(reinterpret_cast<const char*>(in));
    stream_.avail_in = Clamp(in_size);
    stream_.next_out = reinterpret_cast<char*>(out);
    stream_.avail_out = Clamp(out_size);
    // Taken after clamping, so the differences count just what libbz2 used.
    const unsigned inBefore = stream_.avail_in;
    const unsigned outBefore = stream_.avail_out;
    const int result = BZ2_bzDecompress(&stream_);
    *consumed = inBefore - stream_.avail_in;
    *produced = outBefore - stream_.avail_out;
    if (result == BZ_STREAM_END) return Step::kEnd;
    // This also covers a call that took and gave nothing, from which DecodingStream concludes that
    // the file was cut short.
    if (result == BZ_OK) return Step::kGoesOn;
    return Failed(result);
  }

  // A libbz2 state decodes one stream, so the old one is freed before a new one is made; without
  // that it would leak.
  void Restart() override {
    BZ2_bzDecompressEnd(&stream_);
    stream_ = bz_stream{};
    init_ = BZ2_bzDecompressInit(&stream_, 0, 0);
  }

  const char* damage() const override { return damage_; }

 private:
  Step Failed(int result) {
    damage_ = Bzip2Damage(result);
    return Step::kDamaged;
  }

  // Must stay declared before init_: members are initialized in this order, and libbz2 needs the
  // zeroed allocator fields to choose malloc and free.
  bz_stream stream_{};
  int init_;
  const char* damage_ = "";
};

}  // namespace

std::unique_ptr<StreamDecoder> MakeBzip2BlockDecoder() {
  return std::make_unique<Bzip2Decoder>();
}

std::unique_ptr<ByteStream> MakeBzip2Stream(ByteSource& compressed) {
  return std::make_unique<DecodingStream>(Compression::kBzip2, compressed,
                                          std::make_unique<Bzip2Decoder>());
}

}  // namespace vormix
