#include "tape/decompressor.h"

#include <cstring>

namespace vormix {

DecodingStream::DecodingStream(Compression compression, ByteSource& input,
                               std::unique_ptr<StreamDecoder> decoder)
    : name_(CompressionName(compression)),
      input_(input),
      decoder_(std::move(decoder)) {}

namespace {

// How far ahead of the reader a stream is decoded when the reader asks
// whether damage it met is the stream's: a bzip2 block, whose check comes
// at its end, decodes to about 900 kB unless it holds long runs of one
// byte; xz and zstd mostly fail within a few kilobytes of a damaged byte.
constexpr size_t kLookAhead = 4 << 20;

}  // namespace

size_t DecodingStream::Read(uint8_t* into, size_t room) {
  // The bytes decoded ahead come first.
  const size_t held = ahead_.size() - ahead_pos_;
  if (held > 0) {
    const size_t take = held < room ? held : room;
    std::memcpy(into, ahead_.data() + ahead_pos_, take);
    ahead_pos_ += take;
    return take;
  }
  return Decode(into, room);
}

const char* DecodingStream::ErrorAhead() {
  // Topped up only when less than half is left, so that each byte is
  // decoded and moved once, however often the reader asks.
  if (!ended_ && ahead_.size() - ahead_pos_ < kLookAhead / 2) {
    ahead_.erase(ahead_.begin(),
                 ahead_.begin() + static_cast<std::ptrdiff_t>(ahead_pos_));
    ahead_pos_ = 0;
    size_t held = ahead_.size();
    ahead_.resize(kLookAhead);
    while (held < kLookAhead && !ended_) {
      held += Decode(ahead_.data() + held, kLookAhead - held);
    }
    ahead_.resize(held);
  }
  return error();
}

size_t DecodingStream::Decode(uint8_t* into, size_t room) {
  size_t total = 0;
  while (total < room && !ended_) {
    if (input_.Available() == 0) {
      // What the input given so far decodes to goes out before the next
      // input is waited for, which a slow source may hold back.
      if (total > 0) break;
      input_.Ensure(1);
    }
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

int64_t DecodeBlock(StreamDecoder& decoder, const uint8_t* in, size_t size,
                    uint8_t* out, size_t room, std::string* why) {
  size_t taken = 0;
  size_t given = 0;
  for (;;) {
    size_t consumed = 0;
    size_t produced = 0;
    const StreamDecoder::Step step =
        decoder.Decode(in + taken, size - taken, out + given, room - given,
                       &consumed, &produced);
    taken += consumed;
    given += produced;
    if (step == StreamDecoder::Step::kEnd) return static_cast<int64_t>(given);
    if (step == StreamDecoder::Step::kDamaged) {
      *why = decoder.damage();
      return -1;
    }
    if (consumed == 0 && produced == 0) {
      *why = given == room
                 ? "it decodes to more than " + std::to_string(room) + " bytes"
                 : std::string("it is cut short");
      return -1;
    }
  }
}

}  // namespace vormix
