#include "dump/raw_dump.h"

#include <algorithm>
#include <cstdio>

#include "tape/display_code.h"

namespace vormix {
namespace {

constexpr int kWordLineLength = 42;  // 30 octal, 1 blank, 10 text, 1 newline

// The line pieces of two six-bit codes at once: "ab cd " and their two
// display-code bytes, in one 8-byte entry. One lookup serves a 12-bit
// slice of a word.
struct CodePair {
  char octal[6];
  char text[2];
};
static_assert(sizeof(CodePair) == 8, "one 8-byte load and store a pair");

struct CodePairTable {
  CodePair pairs[4096];
  CodePairTable() {
    for (int pair = 0; pair < 4096; ++pair) {
      const int codes[2] = {pair >> 6, pair & 077};
      for (int i = 0; i < 2; ++i) {
        pairs[pair].octal[3 * i] = static_cast<char>('0' + (codes[i] >> 3));
        pairs[pair].octal[3 * i + 1] = static_cast<char>('0' + (codes[i] & 7));
        pairs[pair].octal[3 * i + 2] = ' ';
        pairs[pair].text[i] = DisplayCodeTable[codes[i]];
      }
    }
  }
};

const CodePairTable kCodePairs;

}  // namespace

void FormatRawWord(Word60 word, char* line) {
  const CodePair* pairs[5];
  for (int p = 0; p < 5; ++p) {
    pairs[p] = &kCodePairs.pairs[(word >> (48 - 12 * p)) & 07777];
  }
  // Each pair is stored whole, 8 bytes; the two bytes past its octal
  // fields are overwritten by the next pair, and after the last one by the
  // separating blank and the text. (std::copy_n rather than memcpy: the
  // fortified memcpy of a hardened build keeps this function from being
  // inlined into the record loop.)
  for (int p = 0; p < 5; ++p) std::copy_n(pairs[p]->octal, 8, line + 6 * p);
  line[30] = ' ';
  for (int p = 0; p < 5; ++p) std::copy_n(pairs[p]->text, 2, line + 31 + 2 * p);
  line[41] = '\n';
}

void DumpRawGroup(const uint8_t* codes, int32_t count, Output& out) {
  char* line = out.Reserve(kWordLineLength);
  char* text = line + 3 * count + 1;
  for (int32_t i = 0; i < count; ++i) {
    line[3 * i] = static_cast<char>('0' + (codes[i] >> 3));
    line[3 * i + 1] = static_cast<char>('0' + (codes[i] & 7));
    line[3 * i + 2] = ' ';
    text[i] = DisplayCodeTable[codes[i]];
  }
  text[-1] = ' ';
  text[count] = '\n';
  out.Commit(4 * static_cast<size_t>(count) + 2);
}

void DumpRawRecord(int64_t recordNumber, const uint8_t* bytes, int32_t length,
                   Output& out) {
  out.Printf("Record %lld contains %d 8-bit bytes (%d 60-bit words):\n",
             static_cast<long long>(recordNumber), length,
             WholeUnits(length, 60));
  DumpRawLines(BitStringOf(bytes, length), out);
}

void DumpRawOf(int64_t recordNumber, const RecordBytes& record,
               const BitString& bits, Output& out) {
  if (!record.seven_track) {
    DumpRawRecord(recordNumber, record.data, record.length, out);
    return;
  }
  char parity[40] = "";
  if (const int32_t errors = ParityErrorsOf(record)) {
    std::snprintf(parity, sizeof parity, " (%d parity errors)", errors);
  }
  out.Printf("Record %lld contains %d 6-bit frames (%d 60-bit words)%s:\n",
             static_cast<long long>(recordNumber), record.length,
             bits.chars / 10, parity);
  DumpRawLines(bits, out);
}

void DumpRawLines(const BitString& bits, Output& out) {
  const int32_t words = bits.chars / 10;
  // The lines of all whole words in one reservation: at most 819 lines of
  // 42 bytes, well within the output buffer.
  const size_t wordLines = static_cast<size_t>(kWordLineLength) * words;
  char* line = out.Reserve(wordLines);
  ForEachWord60(bits.bytes, words, [&line](int32_t, Word60 word) {
    FormatRawWord(word, line);
    line += kWordLineLength;
  });
  out.Commit(wordLines);

  // The characters of a last incomplete word make a shorter line.
  if (bits.chars > 10 * words) {
    uint8_t codes[10];
    const int32_t count = bits.chars - 10 * words;
    for (int32_t i = 0; i < count; ++i) {
      codes[i] = GetSixBitChar(bits.bytes, 10 * words + i);
    }
    DumpRawGroup(codes, count, out);
  }
  out.Put('\n');
}

}  // namespace vormix
