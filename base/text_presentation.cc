#include "base/text_presentation.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vormix {
namespace {

// The pieces that Present takes: a piece with control bytes shown, at most
// four bytes for each, stays in the processor's cache; one with CR LF is
// as large as an Output's buffer, so that it costs one write(2) as well.
constexpr size_t kShownPiece = 4096;
constexpr size_t kTranslatedPiece = 256 * 1024;
constexpr size_t kCrLfSlack = 16;
constexpr size_t kRoom = 2 * kTranslatedPiece + kCrLfSlack;
static_assert(4 * kShownPiece <= kRoom, "a shown piece fits in the room");

// Writes byte c as "cat -v" shows a control byte, or as itself, a line
// feed after a carriage return when crlf is on; gives the number of bytes
// written to shown, 1 to 4.
size_t ShowByte(unsigned char c, bool crlf, char* shown) {
  constexpr unsigned char kControlEnd = 0x20;
  constexpr unsigned char kDelete = 0x7f;
  constexpr unsigned char kHighControl = 0x80;  // 80-9F: M-^@ to M-^_
  if (c >= kHighControl && c < kHighControl + kControlEnd) {
    shown[0] = 'M';
    shown[1] = '-';
    shown[2] = '^';
    shown[3] = static_cast<char>(c - kHighControl + '@');
    return 4;
  }
  if (c == kDelete || (c < kControlEnd && c != '\n' && c != '\t')) {
    shown[0] = '^';
    shown[1] = c == kDelete ? '?' : static_cast<char>(c + '@');
    return 2;
  }
  if (c == '\n' && crlf) {
    shown[0] = '\r';
    shown[1] = '\n';
    return 2;
  }
  shown[0] = static_cast<char>(c);
  return 1;
}

// Copies the bytes of [from, end) to to with a carriage return before each
// line feed; gives the end of what it wrote. It may write up to
// kCrLfSlack bytes past that end. A search for each line feed (memchr) and
// a copy of each line (memcpy) would do, but the C library of Windows
// takes them a byte at a time, which made CR LF cost twice the dump
// itself; SSE2, which every x86-64 processor has, takes 16 bytes at once.
char* CopyWithCrLf(const char* from, const char* end, char* to) {
#if defined(__SSE2__)
  const __m128i lineFeed = _mm_set1_epi8('\n');
  while (end - from >= 16) {
    const __m128i bytes =
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
    const int hits = _mm_movemask_epi8(_mm_cmpeq_epi8(bytes, lineFeed));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to), bytes);
    if (hits == 0) {
      from += 16;
      to += 16;
      continue;
    }
    // The bytes before the first line feed stay; CR LF follows them.
    const int before = __builtin_ctz(static_cast<unsigned>(hits));
    to += before;
    *to++ = '\r';
    *to++ = '\n';
    from += before + 1;
  }
#endif
  for (; from < end; ++from) {
    if (*from == '\n') *to++ = '\r';
    *to++ = *from;
  }
  return to;
}

}  // namespace

void TextPresentation::ShowControlBytes(bool on) {
  show_control_bytes_ = on;
  if (on) MakeRoom();
}

void TextPresentation::TranslateLineEnds(bool on) {
  crlf_ = on;
  if (on) MakeRoom();
}

void TextPresentation::MakeRoom() {
  if (presented_.get() == nullptr) presented_ = PageArray<char>(kRoom);
}

TextPresentation::Piece TextPresentation::Present(const char* data, size_t n) {
  char* const room = presented_.get();
  if (show_control_bytes_) {
    const size_t take = n < kShownPiece ? n : kShownPiece;
    size_t used = 0;
    for (size_t i = 0; i < take; ++i) {
      used += ShowByte(static_cast<unsigned char>(data[i]), crlf_, room + used);
    }
    return {room, used, take};
  }
  const size_t take = n < kTranslatedPiece ? n : kTranslatedPiece;
  const char* const end = CopyWithCrLf(data, data + take, room);
  return {room, static_cast<size_t>(end - room), take};
}

}  // namespace vormix
