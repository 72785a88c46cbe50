// Six-bit characters, 12-bit characters and 60-bit words.
//
// A record's bytes are one string of bits, most significant bit of byte 0
// first. Six-bit character n starts at bit 6n, 12-bit character n at bit
// 12n, and word w holds six-bit characters 10w to 10w + 9. None of these
// functions checks its arguments: callers stay within the record.
#ifndef VORMIX_TAPE_SIX_BIT_H_
#define VORMIX_TAPE_SIX_BIT_H_

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace vormix {

// A 60-bit word in the low 60 bits; bits are numbered 59 (top) to 0.
using Word60 = uint64_t;

constexpr Word60 kWord60Mask = (Word60{1} << 60) - 1;

// True when the machine stores the least significant byte of an integer
// first. A constant rather than a preprocessor test, so that the code for
// either order is compiled, and kept correct, on every machine.
constexpr bool kLittleEndianHost = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__;

// Six-bit character n of the byte stream, 0 to 63. Reads only the bytes
// that hold the character's bits.
uint8_t GetSixBitChar(const uint8_t* bytes, int32_t n);

// 12-bit character n of the byte stream, 0 to 4095.
int32_t GetTwelveBitChar(const uint8_t* bytes, int32_t n);

// Bits topBit down to topBit - width + 1 of the word, right-aligned.
// width is 0 to 24 and at most topBit + 1; width 0 gives 0.
uint32_t GetWordField(Word60 word, int32_t topBit, int32_t width);

// Character k (0 to 9) of the word: bits 59 - 6k down to 54 - 6k.
inline int GetWordChar(Word60 word, int32_t k) {
  return static_cast<int>((word >> (6 * (9 - k))) & 077);
}

// The display-code byte of character k of the word.
char GetWordDisplayChar(Word60 word, int32_t k);

// Characters start to start + count - 1 of the word through the display
// code, then a NUL; out has room for count + 1 bytes and at least one.
void GetWordDisplayString(Word60 word, int32_t start, int32_t count, char* out);

// The number of whole units of unitBits bits in a stream of length bytes.
inline int32_t WholeUnits(int32_t length, int32_t unitBits) {
  return static_cast<int32_t>(8 * int64_t{length} / unitBits);
}

// A record's bit string: length bytes at bytes that hold chars whole
// six-bit characters, and so chars / 2 12-bit characters and chars / 10
// words. A 9-track record is its own bit string (BitStringOf); the frames
// of a 7-track record are packed into one (PackFrames), a character a
// frame.
struct BitString {
  const uint8_t* bytes = nullptr;
  int32_t length = 0;
  int32_t chars = 0;
};

// The bytes of a 9-track record as its bit string.
inline BitString BitStringOf(const uint8_t* bytes, int32_t length) {
  return {bytes, length, WholeUnits(length, 6)};
}

// The room PackFrames needs for n frames: the packed bytes, and 16 zero
// bytes after them, so that a 16-byte load of the last word stays within.
inline size_t PackedFramesRoom(int32_t n) {
  return (6 * static_cast<size_t>(n) + 7) / 8 + 16;
}

// The codes of eight frames, the low six bits of the eight bytes at
// frames, end to end: 48 bits, the first frame's code in bits 47 to 42.
inline uint64_t JoinEightFrames(const uint8_t* frames) {
  uint64_t x;
  std::memcpy(&x, frames, sizeof x);
  if (kLittleEndianHost) x = __builtin_bswap64(x);
  // Read most significant byte first, each pair of neighbouring lanes is
  // joined, 6 + 6, 12 + 12, 24 + 24 bits.
  x &= 0x3F3F3F3F3F3F3F3Fu;
  x = (x & 0x3F003F003F003F00u) >> 2 | (x & 0x003F003F003F003Fu);
  x = (x & 0x0FFF00000FFF0000u) >> 4 | (x & 0x00000FFF00000FFFu);
  return (x & 0x00FFFFFF00000000u) >> 8 | (x & 0x0000000000FFFFFFu);
}

// Word w of the frames at frames, one six-bit code a byte (the low six
// bits): frames 10w to 10w + 9, the first in the top six bits, read where
// they lie, with no packing step. Reads only those ten bytes.
inline Word60 LoadFrameWord60(const uint8_t* frames, int32_t w) {
  const uint8_t* at = frames + 10 * static_cast<size_t>(w);
  return JoinEightFrames(at) << 12 | Word60{at[8] & 077u} << 6 |
         Word60{at[9] & 077u};
}

// Packs the low six bits of each of n frames end to end into bits
// (PackedFramesRoom(n) bytes), most significant bit first; the bits after
// the last frame are zero. Returns the bit string, of n characters.
BitString PackFrames(const uint8_t* frames, int32_t n, uint8_t* bits);

// Word w of the byte stream, the same value as its ten GetSixBitChar
// characters, taken with one 8-byte load. Word w lies in bytes
// floor(7.5w) to floor(7.5w) + 7, all of which a stream of at least
// w + 1 whole words holds.
inline Word60 LoadWord60(const uint8_t* bytes, int32_t w) {
  uint64_t raw;
  std::memcpy(&raw, bytes + ((15 * w) >> 1), sizeof raw);
  if (kLittleEndianHost) raw = __builtin_bswap64(raw);
  // An even word starts on a byte boundary, an odd one half-way into a byte.
  return (w & 1) ? (raw & kWord60Mask) : (raw >> 4);
}

// How many pairs of words, of the first words words of a stream of
// length bytes, a 16-byte load each can take: pair p is bytes 15p to
// 15p + 14, and its load reaches byte 15p + 15, which must lie within the
// stream.
inline int32_t WholeLoadablePairs(int32_t length, int32_t words) {
  if (length < 16) return 0;
  const int32_t pairs = (length - 1) / 15;
  return words / 2 < pairs ? words / 2 : pairs;
}

// Calls visit(w, word) for words 0 to count - 1 of the byte stream, in
// order. Two words fill 15 bytes: taken in pairs, each word's start (on a
// byte boundary or half-way into one) is fixed at its call.
template <typename Visit>
inline void ForEachWord60(const uint8_t* bytes, int32_t count, Visit visit) {
  int32_t w = 0;
  for (; w + 1 < count; w += 2) {
    visit(w, LoadWord60(bytes, w));
    visit(w + 1, LoadWord60(bytes, w + 1));
  }
  if (w < count) visit(w, LoadWord60(bytes, w));
}

}  // namespace vormix

#endif  // VORMIX_TAPE_SIX_BIT_H_
