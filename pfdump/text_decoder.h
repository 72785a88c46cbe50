// The text of a permanent file: its data words read in one of the "-t"
// character sets.
//
// display, display63 and 6/12 read ten six-bit characters a word, top
// first. A word whose last two characters are both 00 ends a line; the
// line is every character since the previous line end, less its trailing
// run of 00 characters (which may reach back into earlier words), and is
// written with a line feed. In 6/12, 76 and 74 open two-character
// sequences for lower case, the rarer punctuation and control bytes; one
// that opens none is written alone. 8/12 reads five 12-bit characters a
// word, as the ASCII-Fancy dump does.
#ifndef VORMIX_PFDUMP_TEXT_DECODER_H_
#define VORMIX_PFDUMP_TEXT_DECODER_H_

#include <cstdint>

#include "base/output.h"
#include "pfdump/charset.h"
#include "pfdump/text_decoder_paths.h"
#include "tape/record_words.h"
#include "tape/six_bit.h"

namespace vormix {

// TextDecoder: a permanent file's data words as text, in one of the
// "-t" character sets, written to an Output as the words arrive, read
// straight from the bytes of the record that holds them: no word is packed
// on the way. On x86-64 with AVX2 or AVX-512, display and display63 take
// six words at a time (pfdump/text_decoder_paths.h), through the widest
// path that runs (base/vector_paths.h) when the decoder is made, and 6/12
// through its AVX2 path; the portable loop, word by word, gives the same
// bytes.
//
// Only what a line's end may still drop is held back: the pending run of
// 00 characters (a count) and a pending 74 or 76 of 6/12. Memory stays
// flat for files and lines of any length.
class TextDecoder {
 public:
  // charset is one of the sets: neither Charset::kNone nor kAuto.
  TextDecoder(Charset charset, Output& out);
  TextDecoder(const TextDecoder&) = delete;
  TextDecoder& operator=(const TextDecoder&) = delete;

  // Decodes the file's next count data words, words first to first +
  // count - 1 of record, in order, straight from the record's bytes.
  void Decode(const RecordWords& record, int32_t first, int32_t count);

  // Ends the file: writes the last line, if characters are left. The
  // decoder then starts afresh, as for another file.
  void Finish();

 private:
  // What the end of the line may still drop, and what a pair may still
  // join. Never both a pending 00 and a pending escape.
  struct LineState {
    // The 00 characters since the line's last other character: written
    // when another character follows, dropped when the line ends. At most
    // one when a word begins, since a word that ends no line has a nonzero
    // character 8 or 9.
    int32_t pendingZeros = 0;
    // A 74 or 76 of 6/12 waiting for the code that may complete its pair,
    // as its escape state: 0 when there is none, 1 for a 74, 2 for a 76.
    int pendingEscape = 0;
    // Whether the line has a character that its end will not drop.
    bool open = false;
  };
  template <bool kPairs>
  class SixBitWords;

  const Charset charset_;
  Output& out_;
  // The vector path of display and display63; null for the portable loop.
  const SixBitTextPath sixBitPath_;
  // That of 6/12.
  const SixTwelveTextPath sixTwelvePath_;
  LineState line_;
};

}  // namespace vormix

#endif  // VORMIX_PFDUMP_TEXT_DECODER_H_
