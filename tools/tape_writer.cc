#include "tools/tape_writer.h"

#include <cstdio>
#include <cstring>
#include <random>

#include "tape/display_code.h"

namespace vormix {
namespace {

// Appends the low `bits` bits of value, most significant first.
class BitSink {
 public:
  explicit BitSink(Bytes* out) : out_(out) {}
  void Put(uint64_t value, int bits) {
    for (int i = bits - 1; i >= 0; --i) {
      if (used_ % 8 == 0) out_->push_back(0);
      if ((value >> i) & 1)
        out_->back() |= static_cast<uint8_t>(0x80 >> (used_ % 8));
      ++used_;
    }
  }

 private:
  Bytes* out_;
  uint64_t used_ = 0;
};

}  // namespace

Bytes WordsToBytes(const Words& words) {
  Bytes out;
  BitSink sink(&out);
  for (Word60 w : words) sink.Put(w, 60);
  return out;
}

Bytes CodesToBytes(const std::vector<uint8_t>& codes) {
  Bytes out;
  BitSink sink(&out);
  for (uint8_t c : codes) sink.Put(c, 6);
  return out;
}

Bytes TwelveBitCharsToBytes(const std::vector<uint16_t>& chars) {
  Bytes out;
  BitSink sink(&out);
  for (uint16_t c : chars) sink.Put(c, 12);
  return out;
}

Bytes RandomBytes(size_t n, unsigned seed) {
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
  for (uint8_t code = 1; code < 64; ++code) {
    if (DisplayCodeTable[code] == c) return code;
  }
  return 0;
}

Words CodesToWords(const std::vector<uint8_t>& codes) {
  Words words;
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
    while (codes.size() == start || codes.size() % 10 != 0 ||
           codes[codes.size() - 2] != 0 || codes.back() != 0) {
      codes.push_back(0);
    }
  }
  return CodesToWords(codes);
}

Word60 DisplayWord(const std::string& text) {
  Word60 word = 0;
  for (size_t k = 0; k < 10; ++k) {
    word = word << 6 | (k < text.size() ? DisplayCodeOf(text[k]) : 0);
  }
  return word;
}

Word60 ControlWord(uint32_t flag, uint32_t blockLength, Word60 extraBits) {
  return (extraBits & ~Word60{07777}) | Word60{flag & 3} << 9 |
         (blockLength & 0777);
}

Words CatalogEntry(const std::string& name, const std::string& yyddd,
                   uint32_t blockLength) {
  Words entry(32, 0);
  entry[0] = blockLength & 0777;
  for (size_t w = 0; w < 4; ++w) {
    entry[10 + w] =
        DisplayWord(w * 10 < name.size() ? name.substr(w * 10, 10) : "");
  }
  // Character 0 of word 31 is not part of the date.
  entry[31] = DisplayWord(" " + yyddd) & ~(Word60{077} << 54);
  return entry;
}

TapeWriter& TapeWriter::Record(const Bytes& data) {
  return ClassRecord(0, data, pad_odd_records_, pad_);
}

TapeWriter& TapeWriter::RecordWithTrailer(const Bytes& data, uint32_t trailer) {
  Append32(static_cast<uint32_t>(data.size()));
  bytes_.insert(bytes_.end(), data.begin(), data.end());
  Append32(trailer);
  return *this;
}

TapeWriter& TapeWriter::ClassRecord(uint32_t wordClass, const Bytes& data,
                                    bool padded, uint8_t pad) {
  const uint32_t word = wordClass << 28 | static_cast<uint32_t>(data.size());
  Append32(word);
  bytes_.insert(bytes_.end(), data.begin(), data.end());
  if (padded && data.size() % 2 != 0) bytes_.push_back(pad);
  Append32(word);
  return *this;
}

TapeWriter& TapeWriter::TapeMark() {
  Append32(0);
  return *this;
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
  for (size_t i = 0; i < 6 && i < vrn.size(); ++i)
    volume[4 + i] = static_cast<uint8_t>(vrn[i]);
  Bytes header(80, ' ');
  for (size_t i = 0; i < 5 && i < yyddd.size(); ++i)
    header[42 + i] = static_cast<uint8_t>(yyddd[i]);
  return Record(volume)
      .Record(Bytes(80, ' '))
      .Record(header)
      .Record(Bytes(80, ' '));
}

TapeWriter& TapeWriter::PermanentFile(const std::string& name,
                                      const std::string& yyddd,
                                      const Words& data,
                                      uint32_t wordsPerBlock) {
  WordRecord(CatalogEntry(name, yyddd));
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

bool TapeWriter::WriteTo(const std::string& path) const {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  const bool written =
      std::fwrite(bytes_.data(), 1, bytes_.size(), file) == bytes_.size();
  return std::fclose(file) == 0 && written;
}

void TapeWriter::Append32(uint32_t value) {
  for (int i = 0; i < 4; ++i)
    bytes_.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

}  // namespace vormix
