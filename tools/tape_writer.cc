#include "tools/tape_writer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>

#include "tape/compression.h"
#include "tape/display_code.h"
#include "tools/compressor.h"

namespace vormix {
namespace {

// The low `bits` bits of each value, most significant first, end to end;
// the last byte is filled up with zero bits.
template <typename Value>
Bytes PackBits(const std::vector<Value>& values, int bits) {
  Bytes out;
  // Counts the bits written so far; used % 8 is the next free place in the last byte, and 0 means
  // a new byte is due. The six-bit codes 077 and 01 give the bits 111111 000001, so the bytes FC
  // 10.
  uint64_t used = 0;
  for (const Value value : values) {
    for (int i = bits - 1; i >= 0; --i) {
      if (used % 8 == 0) out.push_back(0);
      if ((static_cast<uint64_t>(value) >> i) & 1)
        out.back() |= static_cast<uint8_t>(0x80 >> (used % 8));
      ++used;
    }
  }
  return out;
}

// text at bytes at to at + width - 1 of label, cut at width; the bytes
// past a shorter text are left as they are.
void PutField(Bytes& label, size_t at, size_t width, const std::string& text) {
  for (size_t i = 0; i < width && i < text.size(); ++i) {
    label[at + i] = static_cast<uint8_t>(text[i]);
  }
}

// value as width decimal digits with leading zeros.
std::string Digits(int value, int width) {
  char text[16];
  // The width is a minimum: 7 at width 4 gives 0007, but a value with more digits comes back
  // longer, and PutField then keeps its leading digits.
  std::snprintf(text, sizeof text, "%0*d", width, value);
  return text;
}

}  // namespace

Bytes WordsToBytes(const Words& words) { return PackBits(words, 60); }

Bytes CodesToBytes(const std::vector<uint8_t>& codes) {
  return PackBits(codes, 6);
}

Bytes TwelveBitCharsToBytes(const std::vector<uint16_t>& chars) {
  return PackBits(chars, 12);
}

Bytes CodesToFrames(const std::vector<uint8_t>& codes) {
  Bytes frames;
  for (uint8_t c : codes) {
    // Drops whatever lies above the six code bits, so that bit 6 holds nothing but the parity.
    const uint8_t frame = c & 077;
    frames.push_back(frame | OddParityBit(frame));
  }
  return frames;
}

Bytes WordsToFrames(const Words& words) {
  std::vector<uint8_t> codes;
  for (Word60 w : words) {
    for (int k = 0; k < 10; ++k) {
      codes.push_back(static_cast<uint8_t>(GetWordChar(w, k)));
    }
  }
  return CodesToFrames(codes);
}

Bytes VolumeLabel(const std::string& volume, const std::string& owner) {
  Bytes label = OtherLabel("VOL1");
  PutField(label, 4, 6, volume);
  PutField(label, 37, 14, owner);
  return label;
}

Bytes FileLabel(const std::string& name, const std::string& file,
                const std::string& set, int section, int sequence,
                const std::string& created, int blocks) {
  // Starts from 80 blanks, so the columns that no field below covers, and the rest of a short
  // field, stay blank. Section 1 is stored as 0001 and a block count of 2 as 000002.
  Bytes label = OtherLabel(name);
  PutField(label, 4, 17, file);
  PutField(label, 21, 6, set);
  PutField(label, 27, 4, Digits(section, 4));
  PutField(label, 31, 4, Digits(sequence, 4));
  PutField(label, 41, 6, created);
  PutField(label, 54, 6, Digits(blocks, 6));
  return label;
}

Bytes OtherLabel(const std::string& name) {
  Bytes label(80, ' ');
  PutField(label, 0, 4, name);
  return label;
}

Bytes RandomBytes(size_t n, unsigned seed) {
  // The standard fixes this generator's output for a given seed, so the bytes are the same on
  // every platform.
  std::mt19937 random(seed);
  Bytes bytes(n);
  for (uint8_t& b : bytes) b = static_cast<uint8_t>(random());
  return bytes;
}

Words RandomWords(size_t n, unsigned seed) {
  std::mt19937_64 random(seed);
  Words words(n);
  for (Word60& w : words) w = random() & kWord60Mask;
  return words;
}

uint8_t DisplayCodeOf(char c) {
  if (c == ' ') return 055;
  if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  // Starts at 1 because 0 is also the answer for a character that is not found.
  for (uint8_t code = 1; code < 64; ++code) {
    if (DisplayCodeTable[code] == c) return code;
  }
  return 0;
}

Words CodesToWords(const std::vector<uint8_t>& codes) {
  Words words;
  // Twelve codes give two words, the second with two codes at the top and eight 00 below; no codes
  // give no words.
  for (size_t at = 0; at < codes.size(); at += 10) {
    Word60 word = 0;
    for (size_t k = at; k < at + 10; ++k) {
      word = word << 6 | (k < codes.size() ? codes[k] : 0);
    }
    words.push_back(word);
  }
  return words;
}

std::vector<uint8_t> TextCodes(const std::string& text) {
  std::vector<uint8_t> codes;
  for (char c : text) {
    if (c >= 'a' && c <= 'z') {
      codes.push_back(076);
      c = static_cast<char>(c - 'a' + 'A');
    }
    // The position in the table is the code. strchr also finds the terminating zero of the table,
    // hence the separate test for a zero character.
    const char* at = std::strchr(kDisplayTextTable, c);
    codes.push_back(c != '\0' && at != nullptr
                        ? static_cast<uint8_t>(at - kDisplayTextTable)
                        : 0);
  }
  return codes;
}

Words TextLineWords(const std::vector<std::string>& lines) {
  std::vector<uint8_t> codes;
  for (const std::string& line : lines) {
    const size_t start = codes.size();  // a word's start
    const std::vector<uint8_t> text = TextCodes(line);
    codes.insert(codes.end(), text.begin(), text.end());
    // The first test forces at least one 00 and so gives an empty line a whole word. It also
    // guards the look at the last two codes, which is reached only at a word's end. Five codes get
    // five 00 and eight get two; nine whose last is not 00 get one to fill the word, then ten
    // more.
    while (codes.size() == start || codes.size() % 10 != 0 ||
           codes[codes.size() - 2] != 0 || codes.back() != 0) {
      codes.push_back(0);
    }
  }
  return CodesToWords(codes);
}

Words TwelveBitLineWords(const std::vector<std::string>& lines) {
  std::vector<uint16_t> chars;
  for (const std::string& line : lines) {
    for (const char c : line) chars.push_back(static_cast<uint8_t>(c));
    // Runs at least once, so a line of four characters gets one 0000 and a line of five gets a
    // further word of five. The total stays a multiple of 5, which keeps the packing loop below
    // within chars.
    do {
      chars.push_back(0);
    } while (chars.size() % 5 != 0);
  }
  Words words;
  for (size_t at = 0; at < chars.size(); at += 5) {
    Word60 word = 0;
    for (size_t k = at; k < at + 5; ++k) word = word << 12 | chars[k];
    words.push_back(word);
  }
  return words;
}

Word60 DisplayWord(const std::string& text) {
  Word60 word = 0;
  for (size_t k = 0; k < 10; ++k) {
    word = word << 6 | (k < text.size() ? DisplayCodeOf(text[k]) : 0);
  }
  return word;
}

Word60 ControlWord(uint32_t flag, uint32_t blockLength, Word60 extraBits) {
  // Clears the low 12 bits of extraBits first, so they cannot mix with the flag and length. Flag 3
  // with length 0 gives 03000 in those bits, and a length above 511 loses its upper bits.
  return (extraBits & ~Word60{07777}) | Word60{flag & 3} << 9 |
         (blockLength & 0777);
}

Words CatalogEntry(const std::string& name, const std::string& yyddd,
                   uint32_t blockLength) {
  Words entry(32, 0);
  entry[0] = blockLength & 0777;
  // The size test keeps substr from throwing when the name ends before this word. A name of 26
  // characters fills words 10 and 11 and six characters of word 12; what lies past 40 is dropped.
  for (size_t w = 0; w < 4; ++w) {
    entry[10 + w] =
        DisplayWord(w * 10 < name.size() ? name.substr(w * 10, 10) : "");
  }
  // Character 0 of word 31 is not part of the date.
  entry[31] = DisplayWord(" " + yyddd) & ~(Word60{077} << 54);
  return entry;
}

TapeWriter& TapeWriter::Record(const Bytes& data) {
  switch (container_) {
    case Container::kTap:
    case Container::kTapBigEndian: {
      const size_t over = data.size() % pad_multiple_;
      Framed(static_cast<uint32_t>(data.size()), data,
             over == 0 ? 0 : pad_multiple_ - over, pad_);
      break;
    }
    case Container::kTpc:
      Append16(static_cast<uint16_t>(data.size()));
      bytes_.insert(bytes_.end(), data.begin(), data.end());
      if (data.size() % 2 != 0) bytes_.push_back(0);
      break;
    case Container::kAws:
      AwsChunks(data, 0);
      break;
    case Container::kHet:
      HetRecord(data);
      break;
    case Container::kP7b:
      SevenTrackRecord(data);
      break;
  }
  return *this;
}

TapeWriter& TapeWriter::RecordPaddedBy(const Bytes& data, size_t padBytes,
                                       uint8_t pad) {
  Framed(static_cast<uint32_t>(data.size()), data, padBytes, pad);
  return *this;
}

TapeWriter& TapeWriter::RecordWithTrailer(const Bytes& data, uint32_t trailer) {
  Append32(static_cast<uint32_t>(data.size()));
  bytes_.insert(bytes_.end(), data.begin(), data.end());
  Append32(trailer);
  return *this;
}

TapeWriter& TapeWriter::ClassRecord(uint32_t wordClass, const Bytes& data,
                                    bool padded, uint8_t pad) {
  // The class takes the top four bits, leaving 28 for the length: class 8 with 15 bytes gives
  // 8000000F in hex.
  const uint32_t word = wordClass << 28 | static_cast<uint32_t>(data.size());
  Framed(word, data, padded ? data.size() % 2 : 0, pad);
  return *this;
}

void TapeWriter::Framed(uint32_t word, const Bytes& data, size_t padBytes,
                        uint8_t pad) {
  Append32(word);
  bytes_.insert(bytes_.end(), data.begin(), data.end());
  bytes_.insert(bytes_.end(), padBytes, pad);
  Append32(word);
}

void TapeWriter::AwsChunks(const Bytes& data, uint16_t compression) {
  const size_t chunk = aws_chunk_size_ == 0 ? data.size() : aws_chunk_size_;
  for (size_t at = 0; at < data.size(); at += chunk) {
    const size_t n = data.size() - at < chunk ? data.size() - at : chunk;
    const uint16_t flags = (at == 0 ? kAwsRecordStart : 0) |
                           (at + n == data.size() ? kAwsRecordEnd : 0) |
                           compression;
    AwsChunk(data.data() + at, n, flags);
  }
}

void TapeWriter::HetRecord(const Bytes& data) {
  const Compression library =
      het_compression_ == kHetBzip2 ? Compression::kBzip2 : Compression::kGzip;
  Bytes packed;
  if (het_compression_ != 0 && CompressBlock(library, data, &packed) &&
      packed.size() < data.size()) {
    AwsChunks(packed, het_compression_);
  } else {
    AwsChunks(data, 0);
  }
}

void TapeWriter::AwsChunk(const uint8_t* data, size_t n, uint16_t flags) {
  Append16(static_cast<uint16_t>(n));
  // This field links back to the chunk before, across records and tape marks alike, so it must be
  // written before aws_previous_length_ is updated. After a tape mark it is 0.
  Append16(static_cast<uint16_t>(aws_previous_length_ +
                                 (wrong_previous_length_ ? 1 : 0)));
  Append16(flags);
  bytes_.insert(bytes_.end(), data, data + n);
  aws_previous_length_ = static_cast<uint16_t>(n);
  // The wrong length applies to one chunk; later ones are correct again.
  wrong_previous_length_ = false;
}

void TapeWriter::SevenTrackRecord(const Bytes& data) {
  for (size_t i = 0; i < data.size(); ++i) {
    // No length is stored, so a record runs until the next byte with the start bit. Bit 7 of the
    // data is masked off because it would otherwise split the record.
    bytes_.push_back(static_cast<uint8_t>((data[i] & 0x7F) |
                                          (i == 0 ? kP7bRecordStart : 0)));
  }
}

TapeWriter& TapeWriter::TapeMark() {
  switch (container_) {
    case Container::kTap:
    case Container::kTapBigEndian:
      Append32(0);
      break;
    case Container::kTpc:
      Append16(0);
      break;
    case Container::kAws:
    case Container::kHet:
      AwsChunk(nullptr, 0, kAwsTapeMark);
      break;
    case Container::kP7b:
      SevenTrackRecord({static_cast<uint8_t>(
          kSevenTrackTapeMark | OddParityBit(kSevenTrackTapeMark))});
      break;
  }
  return *this;
}

TapeWriter& TapeWriter::EndOfMedium() {
  // The marker is as wide as the container's length field, 16 bits in tpc and 32 in the tap
  // family.
  if (container_ == Container::kTpc) {
    Append16(0xFFFF);
    return *this;
  }
  return Header(0xFFFFFFFFu);
}

TapeWriter& TapeWriter::Raw(const Bytes& bytes) {
  bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
  return *this;
}

TapeWriter& TapeWriter::Header(uint32_t length) {
  Append32(length);
  return *this;
}

TapeWriter& TapeWriter::DumpLabels(const std::string& vrn,
                                   const std::string& yyddd) {
  Bytes volume(80, ' ');
  PutField(volume, 0, 4, "VOL1");
  PutField(volume, 4, 6, vrn);
  Bytes header(80, ' ');
  PutField(header, 42, 5, yyddd);
  const Bytes blank(80, ' ');
  return Record(LabelRecord(volume))
      .Record(LabelRecord(blank))
      .Record(LabelRecord(header))
      .Record(LabelRecord(blank));
}

bool TapeWriter::CompressesHetRecords() {
  return CanDecompress(Compression::kGzip) &&
         CanDecompress(Compression::kBzip2);
}

Bytes TapeWriter::LabelRecord(const Bytes& text) const {
  if (!seven_track_) return text;
  std::vector<uint8_t> codes;
  // One frame per character, so a label of 80 characters is still 80 bytes long.
  for (uint8_t c : text) codes.push_back(DisplayCodeOf(static_cast<char>(c)));
  return CodesToFrames(codes);
}

TapeWriter& TapeWriter::PermanentFile(const std::string& name,
                                      const std::string& yyddd,
                                      const Words& data,
                                      uint32_t wordsPerBlock) {
  WordRecord(CatalogEntry(name, yyddd));
  // 600 words at the default of 511 make blocks of 511 and 89. wordsPerBlock must be from 1 to
  // 511: 0 would not advance the loop, and more does not fit the nine length bits of the control
  // word. Empty data leave just the catalog entry and the EOI record.
  for (size_t start = 0; start < data.size(); start += wordsPerBlock) {
    const size_t end = start + wordsPerBlock < data.size()
                           ? start + wordsPerBlock
                           : data.size();
    Words block;
    block.push_back(ControlWord(0, static_cast<uint32_t>(end - start)));
    block.insert(block.end(), data.begin() + static_cast<long>(start),
                 data.begin() + static_cast<long>(end));
    WordRecord(block);
  }
  return WordRecord({ControlWord(3, 0)});
}

// The path is UTF-8 on every system (std::fopen would read it in the
// ANSI code page on Windows).
bool TapeWriter::WriteTo(const std::string& path) const {
  std::ofstream file(std::filesystem::u8path(path), std::ios::binary);
  file.write(reinterpret_cast<const char*>(bytes_.data()),
             static_cast<std::streamsize>(bytes_.size()));
  // Closing flushes the buffer, so good() afterwards also reports a late write error, besides a
  // failed open or write.
  file.close();
  return file.good();
}

void TapeWriter::Append16(uint16_t value) {
  // Low byte first, whatever the container.
  bytes_.push_back(static_cast<uint8_t>(value));
  bytes_.push_back(static_cast<uint8_t>(value >> 8));
}

void TapeWriter::Append32(uint32_t value) {
  const bool bigEndian = container_ == Container::kTapBigEndian;
  for (int i = 0; i < 4; ++i) {
    // A length of 80 is written as 50 00 00 00 in hex, or as 00 00 00 50 in the big-endian
    // container.
    const int byte = bigEndian ? 3 - i : i;
    bytes_.push_back(static_cast<uint8_t>(value >> (8 * byte)));
  }
}

}  // namespace vormix
