/*
 * Picks the decoder for a compressed image and drives it. MakeDecompressor wraps a StreamDecoder
 * in a DecodingStream, whose Read lends the decoder the unread bytes of the ByteSource, passes
 * over those it took and repeats until the room is full or the stream ends. Streams that follow
 * each other in one file come out as one.
 */
#include "tape/decompressor.h"

namespace vormix {

bool CanDecompress(Compression compression) {
  // In the order of Compression's values.
  constexpr bool kBuilt[] = {
      true,           VORMIX_HAVE_GZIP, VORMIX_HAVE_BZIP2,
      VORMIX_HAVE_XZ, VORMIX_HAVE_ZSTD, VORMIX_HAVE_COMPRESS};
  return kBuilt[static_cast<size_t>(compression)];
}

std::unique_ptr<ByteStream> MakeDecompressor(Compression compression,
                                             ByteSource& compressed) {
  // Null also comes back for kNone, which passes this test but needs no decompressor.
  if (!CanDecompress(compression)) return nullptr;
  std::unique_ptr<StreamDecoder> decoder;
  switch (compression) {
    case Compression::kNone:
      return nullptr;
#if VORMIX_HAVE_GZIP
    case Compression::kGzip:
      decoder = MakeGzipDecoder();
      break;
#endif
#if VORMIX_HAVE_BZIP2
    case Compression::kBzip2:
      decoder = MakeBzip2Decoder();
      break;
#endif
#if VORMIX_HAVE_XZ
    case Compression::kXz:
      decoder = MakeXzDecoder();
      break;
#endif
#if VORMIX_HAVE_ZSTD
    case Compression::kZstd:
      decoder = MakeZstdDecoder();
      break;
#endif
#if VORMIX_HAVE_COMPRESS
    case Compression::kCompress:
      // This is a whole ByteStream already, with no StreamDecoder to wrap.
      return MakeCompressStream(compressed);
#endif
    default:
      return nullptr;
  }
  return std::make_unique<DecodingStream>(compression, compressed,
                                          std::move(decoder));
}

DecodingStream::DecodingStream(Compression compression, ByteSource& input,
                               std::unique_ptr<StreamDecoder> decoder)
    : name_(CompressionName(compression)),
      input_(input),
      decoder_(std::move(decoder)) {}

// Gives fewer than room bytes only once the stream has ended. Bytes decoded before damage are
// still returned; the next call gives 0.
size_t DecodingStream::Read(uint8_t* into, size_t room) {
  size_t total = 0;
  while (total < room && !ended_) {
    // More is read only when nothing is left, so in is 0 only at the end of the file.
    if (input_.Available() == 0) input_.Ensure(1);
    const size_t in = input_.Available();
    size_t consumed = 0;
    size_t produced = 0;
    const StreamDecoder::Step step = decoder_->Decode(
        input_.Next(), in, into + total, room - total, &consumed, &produced);
    // Must come before the step is handled: the test for a further stream looks at the first byte
    // not taken.
    input_.Advance(consumed);
    total += produced;
    if (step == StreamDecoder::Step::kDamaged) {
      error_ = std::string("the ") + name_ +
               " stream is damaged: " + decoder_->damage();
      ended_ = true;
    } else if (step == StreamDecoder::Step::kEnd) {
      // Another stream may follow in the same file; a decoder that ends
      // again at once, taking nothing, cannot read what follows.
      if (input_.Ensure(1) == 0) {
        ended_ = true;
      } else if (consumed == 0 && produced == 0) {
        error_ = std::string("the ") + name_ +
                 " stream is damaged: data after its end";
        ended_ = true;
      } else {
        // total is kept, so streams of 10 and 20 bytes read as 30.
        decoder_->Restart();
      }
    } else if (consumed == 0 && produced == 0) {
      // No progress: the file ends inside the stream.
      error_ = std::string("the ") + name_ + " stream is cut short";
      ended_ = true;
    }
  }
  return total;
}

}  // namespace vormix
