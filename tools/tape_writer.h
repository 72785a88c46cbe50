// TapeWriter: builds tape images in memory, for the tests, the sample
// tapes and the benchmarks.
//
// Records are framed in one of the containers (tape/container.h): in
// ".tap" as the reader expects them (length, data, length), or padded with
// class bits and markers as tape emulators write them, or padded by one to
// three bytes as a site's tape reader does; damage is made by appending raw
// bytes. The dump-tape helpers lay out labels, catalog entries and chains
// of blocks of 60-bit words, as 9-track bytes or as 7-track frames.
#ifndef VORMIX_TOOLS_TAPE_WRITER_H_
#define VORMIX_TOOLS_TAPE_WRITER_H_

#include <cstdint>
#include <string>
#include <vector>

#include "tape/container.h"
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

// 7-track frames, one a byte: each six-bit code in bits 5 to 0, its
// parity bit (OddParityBit) in bit 6. Words give ten frames each,
// character 0 first.
Bytes CodesToFrames(const std::vector<uint8_t>& codes);
Bytes WordsToFrames(const Words& words);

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

// The words of a file of text lines as "-t 8/12" reads them: each line's
// bytes as 12-bit characters, then 0000 up to the end of a word whose
// fifth character is 0000 (a word of 0000 more when the line fills its
// last word).
Words TwelveBitLineWords(const std::vector<std::string>& lines);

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

// ANSI labels: 80 bytes of ASCII. VOL1 with the volume identifier at
// bytes 4 to 9 and the owner at 37 to 50; a file label (HDR1, EOF1, EOV1)
// with the file identifier at 4 to 20, the set identifier at 21 to 26, the
// section and sequence numbers at 27 to 30 and 31 to 34, the creation date
// at 41 to 46 (six characters as the label holds them: " 86123", "024001")
// and the block count at 54 to 59; any other label its name and blanks.
Bytes VolumeLabel(const std::string& volume, const std::string& owner);
Bytes FileLabel(const std::string& name, const std::string& file,
                const std::string& set, int section, int sequence,
                const std::string& created, int blocks);
Bytes OtherLabel(const std::string& name);

class TapeWriter {
 public:
  explicit TapeWriter(Container container = Container::kTap)
      : container_(container), seven_track_(RowOf(container).seven_track) {}

  // A record of data in the writer's container. In p7b, data are frames:
  // bits 6 to 0 of each byte are written as they stand, bit 7 marks the
  // first.
  TapeWriter& Record(const Bytes& data);
  // tap, tap-be: from here on, Record and every helper built on it write
  // pad bytes of value pad after the data up to a multiple of multiple
  // bytes: 2 gives odd-length data one, as tape emulators do; 4 gives one
  // to three, as a site's tape reader does.
  TapeWriter& PadRecordsTo(size_t multiple, uint8_t pad = 0) {
    pad_multiple_ = multiple;
    pad_ = pad;
    return *this;
  }
  TapeWriter& PadOddRecords(uint8_t pad = 0) { return PadRecordsTo(2, pad); }
  // tap, tap-be: a record with padBytes bytes of value pad between its
  // data and its trailer.
  TapeWriter& RecordPaddedBy(const Bytes& data, size_t padBytes,
                             uint8_t pad = 0);
  // From here on, WordRecord and the dump-tape helpers write 7-track
  // frames (WordsToFrames), and the labels' characters as the frames of
  // their display codes. p7b always does.
  TapeWriter& SevenTrack() {
    seven_track_ = true;
    return *this;
  }
  // aws: from here on, a record is split into chunks of at most size bytes
  // (0: one chunk per record).
  TapeWriter& AwsChunkSize(size_t size) {
    aws_chunk_size_ = size;
    return *this;
  }
  // het: from here on, each record is compressed whole, with zlib
  // (kHetZlib, the default) or bzip2 (kHetBzip2), or not at all (0), and
  // its chunks carry the compression's flag; a record that does not shrink
  // is written as it stands, as HET's writer does.
  TapeWriter& HetCompression(uint16_t compression) {
    het_compression_ = compression;
    return *this;
  }
  // True when this build compresses het's records with both zlib and
  // bzip2; a build without either library stores each record as it
  // stands, and its het image is one that aws reads too.
  static bool CompressesHetRecords();
  // aws: the next chunk's previous-length field is one more than the
  // length of the chunk before it.
  TapeWriter& WrongPreviousLength() {
    wrong_previous_length_ = true;
    return *this;
  }
  TapeWriter& WordRecord(const Words& words) {
    return Record(seven_track_ ? WordsToFrames(words) : WordsToBytes(words));
  }
  // tap, tap-be: a record whose trailer differs from its header.
  TapeWriter& RecordWithTrailer(const Bytes& data, uint32_t trailer);
  TapeWriter& TapeMark();

  // tap, tap-be: a record whose header and trailer words carry wordClass in
  // their top 4 bits (8: marked bad by the drive; 1 to 6 and E: private), with
  // one pad byte of value pad after odd-length data when padded.
  TapeWriter& ClassRecord(uint32_t wordClass, const Bytes& data, bool padded,
                          uint8_t pad = 0);
  // A record of class 0; odd-length data get one pad byte of value pad.
  TapeWriter& PaddedRecord(const Bytes& data, uint8_t pad = 0) {
    return ClassRecord(0, data, true, pad);
  }
  // The markers of tape emulators: the end of the medium (tap, tap-be and
  // tpc) and an erase gap (tap, tap-be).
  TapeWriter& EndOfMedium();
  TapeWriter& EraseGap() { return Header(0xFFFFFFFEu); }
  // Bytes appended as they are, without framing.
  TapeWriter& Raw(const Bytes& bytes);
  // tap, tap-be: a header or trailer word alone.
  TapeWriter& Header(uint32_t length);

  // The four label records, of 80 bytes each: "VOL1" and vrn (6
  // characters) at bytes 0 to 9 of record 1, the creation date yyddd (5
  // characters) at bytes 42 to 46 of record 3, every other byte a blank.
  TapeWriter& DumpLabels(const std::string& vrn, const std::string& yyddd);

  // One permanent file: its catalog entry record, then one record per
  // block of at most wordsPerBlock data words (a control word and the
  // words), then a record holding the EOI control word.
  TapeWriter& PermanentFile(const std::string& name, const std::string& yyddd,
                            const Words& data, uint32_t wordsPerBlock = 511);

  const Bytes& bytes() const { return bytes_; }
  // The bytes written so far, which the writer then forgets; what it keeps
  // of the container (an AWS chunk's previous length) and its settings
  // stay, so that the bytes of later calls follow on.
  Bytes TakeBytes() {
    Bytes taken;
    taken.swap(bytes_);
    return taken;
  }

  // Writes the image to path; false when that fails.
  bool WriteTo(const std::string& path) const;

 private:
  // A record of the tap family: header word, data, pad bytes, trailer word.
  void Framed(uint32_t word, const Bytes& data, size_t padBytes, uint8_t pad);
  // aws, het: data in chunks of aws_chunk_size_, whose flags carry
  // compression.
  void AwsChunks(const Bytes& data, uint16_t compression);
  void HetRecord(const Bytes& data);
  void AwsChunk(const uint8_t* data, size_t n, uint16_t flags);
  void SevenTrackRecord(const Bytes& data);
  // An 80-byte label of text, as bytes or as 7-track frames.
  Bytes LabelRecord(const Bytes& text) const;
  void Append16(uint16_t value);
  void Append32(uint32_t value);

  Container container_;
  bool seven_track_;
  Bytes bytes_;
  size_t pad_multiple_ = 1;
  uint8_t pad_ = 0;
  size_t aws_chunk_size_ = 0;
  uint16_t het_compression_ = kHetZlib;
  uint16_t aws_previous_length_ = 0;
  bool wrong_previous_length_ = false;
};

}  // namespace vormix

#endif  // VORMIX_TOOLS_TAPE_WRITER_H_
