// RecordWords: the 60-bit words of one record, read where the reader holds
// its bytes: no copy, no packing step.
//
// A 9-track record's bytes are its bit string (BitString, tape/six_bit.h):
// word w is bits 60w to 60w + 59. A 7-track record's bytes are its frames,
// one six-bit code a byte: word w is frames 10w to 10w + 9, joined where
// the word is looked at. This view is the one way in which the chain walk,
// the catalog entry, the word images and the text decoder take a record's
// words. The hot loops that read a bit string's bytes themselves (the
// text decoder's groups, UnpackCodes in pfdump/text_decoder.cc; the word
// images' pairs; the ASCII-Fancy pairs) are given a bit string only: the
// words they are handed of a 7-track record are packed first, and only
// those (FramePacker, tape/frame_packer.h).
#ifndef VORMIX_TAPE_RECORD_WORDS_H_
#define VORMIX_TAPE_RECORD_WORDS_H_

#include <cstdint>

#include "tape/six_bit.h"

namespace vormix {

class RecordWords {
 public:
  // No record: no words.
  RecordWords() = default;
  // The words of a bit string (a 9-track record, or the packed frames of
  // a 7-track one): bits.chars / 10 words. Its bytes stay valid and
  // unchanged while the view is used.
  explicit RecordWords(const BitString& bits)
      : bytes_(bits.bytes), length_(bits.length), count_(bits.chars / 10) {}
  // The words of the 9-track record of length bytes at bytes.
  RecordWords(const uint8_t* bytes, int32_t length)
      : RecordWords(BitStringOf(bytes, length)) {}
  // The words of the n 7-track frames at frames (LoadFrameWord60): n / 10
  // words. The frames stay valid and unchanged while the view is used.
  static RecordWords OfFrames(const uint8_t* frames, int32_t n) {
    RecordWords words;
    words.bytes_ = frames;
    words.length_ = n;
    words.count_ = n / 10;
    words.in_frames_ = true;
    return words;
  }

  // True for the words of 7-track frames: bytes() are then the frames, one
  // a byte, and length() their number; otherwise they are a bit string of
  // length() bytes.
  bool in_frames() const { return in_frames_; }
  const uint8_t* bytes() const { return bytes_; }
  int32_t length() const { return length_; }

  // The whole words: floor(8 * length / 60) of a 9-track record.
  int32_t count() const { return count_; }

  // Word w; 0 for every w outside 0 to count() - 1, so that nothing past
  // the record is ever read.
  Word60 word(int32_t w) const {
    if (w < 0 || w >= count_) return 0;
    return in_frames_ ? LoadFrameWord60(bytes_, w) : LoadWord60(bytes_, w);
  }

 private:
  const uint8_t* bytes_ = nullptr;
  int32_t length_ = 0;
  int32_t count_ = 0;
  bool in_frames_ = false;
};

}  // namespace vormix

#endif  // VORMIX_TAPE_RECORD_WORDS_H_
