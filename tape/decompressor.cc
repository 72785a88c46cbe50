#include "tape/decompressor.h"

namespace vormix {

DecodingStream::DecodingStream(Compression compression, ByteSource& input,
                               std::unique_ptr<StreamDecoder> decoder)
    : name_(CompressionName(compression)),
      input_(input),
      decoder_(std::move(decoder)) {}

size_t DecodingStream::Read(uint8_t* into, size_t room) {
  size_t total = 0;
  while (total < room && !ended_) {
    if (input_.Available() == 0) input_.Ensure(1);
    const size_t in = input_.Available();
    size_t consumed = 0;
    size_t produced = 0;
    const StreamDecoder::Step step = decoder_->Decode(
        input_.Next(), in, into + total, room - total, &consumed, &produced);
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
