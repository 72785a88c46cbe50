// RecordWords: the 60-bit words of one record, read where the reader holds
// its bytes: no copy, no packing step.
//
// The bytes are the record's bit string (BitString, tape/six_bit.h): a
// 9-track record's own bytes, or a 7-track record's frames as the reader
// packs them; word w is bits 60w to 60w + 59. This view is the one way
// in which the chain walk, the catalog entry, the word images and the text
// decoder take a record's words. The hot loops that read its bytes
// themselves (the text decoder's groups, UnpackCodes in
// pfdump/text_decoder.cc; the word images' pairs; the ASCII-Fancy pairs)
// are where a layout other than a bit string, such as frames read one code
// a byte without packing, would need its own gathering of codes; each has
// a portable loop on word() beside it.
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

  const uint8_t* bytes() const { return bytes_; }
  int32_t length() const { return length_; }

  // The whole words: floor(8 * length / 60) of a 9-track record.
  int32_t count() const { return count_; }

  // Word w; 0 for every w outside 0 to count() - 1, so that nothing past
  // the record is ever read.
  Word60 word(int32_t w) const {
    return w >= 0 && w < count_ ? LoadWord60(bytes_, w) : 0;
  }

 private:
  const uint8_t* bytes_ = nullptr;
  int32_t length_ = 0;
  int32_t count_ = 0;
};

}  // namespace vormix

#endif  // VORMIX_TAPE_RECORD_WORDS_H_
