// TapeWriter: builds ".tap" images in memory, for the tests, the sample
// tapes and the benchmarks.
//
// Records are framed as the reader expects them (length, data, length),
// or padded to an even length with class bits and markers as tape
// emulators write them; damage is made by appending raw bytes. The dump-tape
// helpers lay out labels, catalog entries and chains of blocks of 60-bit words.
#ifndef VORMIX_TOOLS_TAPE_WRITER_H_
#define VORMIX_TOOLS_TAPE_WRITER_H_

#include <cstdint>
#include <string>
#include <vector>

#include "tape/six_bit.h"

namespace vormix {

using Bytes = std::vector<uint8_t>;
using Words = std::vector<Word60>;

// The bytes of words laid end to end as one bit string, most significant
// bit first: ceil(7.5 * words.size()) bytes, the last half byte of an odd
// count zero.
Bytes WordsToBytes(const Words& words);

// Six-bit codes laid end to end the same way: ceil(6 * codes.size() / 8)
// bytes.
Bytes CodesToBytes(const std::vector<uint8_t>& codes);

// 12-bit characters laid end to end the same way: 1.5 bytes each.
Bytes TwelveBitCharsToBytes(const std::vector<uint16_t>& chars);

// n pseudo-random bytes, or 60-bit words, the same for the same seed.
Bytes RandomBytes(size_t n, unsigned seed);
Words RandomWords(size_t n, unsigned seed);

// The display code of an ASCII character: a letter of either case, a
// digit, or one of the table's punctuation; a blank is code 55. Other
// characters give code 00.
uint8_t DisplayCodeOf(char c);

// A word of ten display-code characters of text (blank-filled with 00
// past its end).
Word60 DisplayWord(const std::string& text);

// Six-bit codes, ten a word, top first; the last word filled out with 00.
Words CodesToWords(const std::vector<uint8_t>& codes);

// The six-bit codes of text in the 64-character set that "-t display"
// reads (":" is 00, "'" 70, "^" 76); a lower-case letter gives the 6/12
// pair of 76 and its capital. Other characters give 00.
std::vector<uint8_t> TextCodes(const std::string& text);

// The words of a file of text lines as "-t display" reads them: each
// line's codes, then 00 up to the end of a word whose characters 8 and 9
// are both 00 (a word of 00 more when the line's codes reach character 8).
Words TextLineWords(const std::vector<std::string>& lines);

// Bit 47 of a control word: a record that begins with a control word is
// then never taken for a catalog entry, whose bits 47..30 are zero.
constexpr Word60 kControlWordMark = Word60{1} << 47;

// A control word: flag in bits 10..9, block length in bits 8..0, and the
// bits of extraBits above bit 10.
Word60 ControlWord(uint32_t flag, uint32_t blockLength,
                   Word60 extraBits = kControlWordMark);

// A catalog entry of 32 words: word 0 with block length blockLength (31:
// the file's first control word opens the next record), the name in words
// 10 to 13 (40 characters, padded with code 00) and the date, YYDDD, in
// characters 1 to 5 of word 31.
Words CatalogEntry(const std::string& name, const std::string& yyddd,
                   uint32_t blockLength = 31);

class TapeWriter {
 public:
  TapeWriter& Record(const Bytes& data);
  // From here on, Record and every helper built on it write one pad byte of
  // value pad after odd-length data, as tape emulators do.
  TapeWriter& PadOddRecords(uint8_t pad = 0) {
    pad_odd_records_ = true;
    pad_ = pad;
    return *this;
  }
  TapeWriter& WordRecord(const Words& words) {
    return Record(WordsToBytes(words));
  }
  // A record whose trailer differs from its header.
  TapeWriter& RecordWithTrailer(const Bytes& data, uint32_t trailer);
  TapeWriter& TapeMark();

  // A record whose header and trailer words carry wordClass in their top 4
  // bits (8: marked bad by the drive; 1 to 6 and E: private), with one pad
  // byte of value pad after odd-length data when padded.
  TapeWriter& ClassRecord(uint32_t wordClass, const Bytes& data, bool padded,
                          uint8_t pad = 0);
  // A record of class 0; odd-length data get one pad byte of value pad.
  TapeWriter& PaddedRecord(const Bytes& data, uint8_t pad = 0) {
    return ClassRecord(0, data, true, pad);
  }
  // The markers of tape emulators: the end of the medium and an erase gap.
  TapeWriter& EndOfMedium() { return Header(0xFFFFFFFFu); }
  TapeWriter& EraseGap() { return Header(0xFFFFFFFEu); }
  // Bytes appended as they are, without framing.
  TapeWriter& Raw(const Bytes& bytes);
  TapeWriter& Header(uint32_t length);

  // The four label records: vrn (6 characters) at bytes 4 to 9 of record
  // 1, the creation date yyddd (5 characters) at bytes 42 to 46 of record 3.
  TapeWriter& DumpLabels(const std::string& vrn, const std::string& yyddd);

  // One permanent file: its catalog entry record, then one record per
  // block of at most wordsPerBlock data words (a control word and the
  // words), then a record holding the EOI control word.
  TapeWriter& PermanentFile(const std::string& name, const std::string& yyddd,
                            const Words& data, uint32_t wordsPerBlock = 511);

  const Bytes& bytes() const { return bytes_; }

  // Writes the image to path; false when that fails.
  bool WriteTo(const std::string& path) const;

 private:
  void Append32(uint32_t value);

  Bytes bytes_;
  bool pad_odd_records_ = false;
  uint8_t pad_ = 0;
};

}  // namespace vormix

#endif  // VORMIX_TOOLS_TAPE_WRITER_H_
