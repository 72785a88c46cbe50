#include "pfdump/text_decoder.h"

#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "dump/ascii_fancy_dump.h"
#include "gtest/gtest.h"
#include "tape/frame_packer.h"
#include "tests/captured_output.h"
#include "tools/tape_writer.h"
#include "tools/text_model.h"

namespace vormix {
namespace {

// A word of up to ten six-bit codes, 00 past the last one given.
Word60 Codes(std::initializer_list<int> codes) {
  Word60 word = 0;
  int k = 0;
  for (const int code : codes) {
    word = word << 6 | static_cast<Word60>(code);
    ++k;
  }
  return word << (6 * (10 - k));
}

// Letters, digits and blanks, 00 past the end: their codes are the same in
// every six-bit set.
Word60 Text(const std::string& text) { return DisplayWord(text); }

constexpr Word60 kZeroWord = 0;

// Decodes the words, as a record of exactly their bytes: no read past the
// record's end goes unseen under the address sanitizer.
void DecodeWords(TextDecoder& decoder, const Words& words) {
  const Bytes bytes = WordsToBytes(words);
  decoder.Decode(RecordWords(bytes.data(), static_cast<int32_t>(bytes.size())),
                 0, static_cast<int32_t>(words.size()));
}

// The words decoded in one Decode, then Finish.
std::string DecodeAll(Charset charset, const Words& words) {
  CapturedOutput captured;
  TextDecoder decoder(charset, captured.out());
  DecodeWords(decoder, words);
  decoder.Finish();
  return captured.Text();
}

// The words, one record, decoded in pieces of the given sizes, in order,
// then Finish: pieces start at odd words as well as even ones.
std::string DecodeInPieces(Charset charset, const Words& words,
                           const std::vector<int32_t>& pieces) {
  const Bytes bytes = WordsToBytes(words);
  const RecordWords record(bytes.data(), static_cast<int32_t>(bytes.size()));
  CapturedOutput captured;
  TextDecoder decoder(charset, captured.out());
  int32_t at = 0;
  for (const int32_t piece : pieces) {
    decoder.Decode(record, at, piece);
    at += piece;
  }
  decoder.Finish();
  return captured.Text();
}

// The words in pieces of the given sizes, each piece a record of its own,
// as a file's blocks come from the records of the tape; then Finish.
std::string DecodeRecordByRecord(Charset charset, const Words& words,
                                 const std::vector<int32_t>& pieces) {
  CapturedOutput captured;
  TextDecoder decoder(charset, captured.out());
  auto at = words.begin();
  for (const int32_t piece : pieces) {
    DecodeWords(decoder, Words(at, at + piece));
    at += piece;
  }
  decoder.Finish();
  return captured.Text();
}

// The words as the 7-track frames of one record, with extra frames that
// fill no word after them, decoded in pieces of the given sizes as the
// restore decodes them: each piece's words packed alone by packer, whose
// room still holds the words it packed before; then Finish.
std::string DecodeFramesInPieces(Charset charset, const Words& words,
                                 const Bytes& extra,
                                 const std::vector<int32_t>& pieces,
                                 FramePacker& packer) {
  Bytes frames = WordsToFrames(words);
  frames.insert(frames.end(), extra.begin(), extra.end());
  const RecordWords record =
      RecordWords::OfFrames(frames.data(), static_cast<int32_t>(frames.size()));
  CapturedOutput captured;
  TextDecoder decoder(charset, captured.out());
  int32_t at = 0;
  for (const int32_t piece : pieces) {
    decoder.Decode(packer.WordsOf(record, at, piece), at, piece);
    at += piece;
  }
  decoder.Finish();
  return captured.Text();
}

std::string DecodeWordByWord(Charset charset, const Words& words) {
  return DecodeInPieces(charset, words, std::vector<int32_t>(words.size(), 1));
}

struct TextCase {
  const char* name;
  Charset charset;
  Words words;
  std::string expected;
};

void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

class TextDecoderTest : public testing::TestWithParam<TextCase> {};

TEST_P(TextDecoderTest, WritesTheText) {
  const TextCase& c = GetParam();
  EXPECT_EQ(DecodeAll(c.charset, c.words), c.expected);
  EXPECT_EQ(DecodeWordByWord(c.charset, c.words), c.expected);
}

constexpr Charset kDisplay = Charset::kDisplay;
constexpr Charset kDisplay63 = Charset::kDisplay63;
constexpr Charset kSixTwelve = Charset::kSixTwelve;

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Lines, TextDecoderTest,
    testing::Values(
        TextCase{"NoWords", kDisplay, {}, ""},
        TextCase{"ShortLine", kDisplay, {Text("HELLO")}, "HELLO\n"},
        TextCase{"EightCharacters", kDisplay, {Text("ABCDEFGH")},
                 "ABCDEFGH\n"},
        TextCase{"EightCharactersThenALine", kDisplay,
                 {Text("ABCDEFGH"), Text("IJ")}, "ABCDEFGH\nIJ\n"},
        // A 00 as character 9 alone ends no line.
        TextCase{"NineCharactersThenZeroWord", kDisplay,
                 {Text("ABCDEFGHI"), kZeroWord}, "ABCDEFGHI\n"},
        TextCase{"TenCharactersThenZeroWord", kDisplay,
                 {Text("ABCDEFGHIJ"), kZeroWord}, "ABCDEFGHIJ\n"},
        TextCase{"NineCharactersRunOn", kDisplay,
                 {Text("ABCDEFGHI"), Text("KL")}, "ABCDEFGHI:KL\n"},
        TextCase{"TenCharactersRunOn", kDisplay,
                 {Text("ABCDEFGHIJ"), Text("KL")}, "ABCDEFGHIJKL\n"},
        TextCase{"ZeroRunAcrossWordsInsideALine", kDisplay,
                 {Text("ABCDEFGHI"), Codes({0, 0, 0, 3})},
                 "ABCDEFGHI::::C\n"},
        TextCase{"LongLine", kDisplay,
                 {Text("ABCDEFGHIJ"), Text("KLMNOPQRST"), Text("UVWXYZ0123"),
                  Text("456789")},
                 "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789\n"},
        TextCase{"ZeroWordIsAnEmptyLine", kDisplay, {kZeroWord}, "\n"},
        TextCase{"EmptyLinesBetween", kDisplay,
                 {Text("A"), kZeroWord, kZeroWord, Text("B")},
                 "A\n\n\nB\n"},
        TextCase{"BlanksAreKept", kDisplay, {Text(" A  B    "), kZeroWord},
                 " A  B    \n"},
        TextCase{"NoFinalLineEndTenCharacters", kDisplay,
                 {Text("A"), Text("BCDEFGHIJK")}, "A\nBCDEFGHIJK\n"},
        TextCase{"NoFinalLineEndNineCharacters", kDisplay,
                 {Text("A"), Text("BCDEFGHIJ")}, "A\nBCDEFGHIJ\n"},
        TextCase{"NoFinalLineEndAfterZeroRun", kDisplay,
                 {Codes({1, 2, 3, 4, 5, 6, 7, 8, 9, 0}), Codes({0, 0, 0, 0, 0, 0, 0, 0, 11, 0})},
                 "ABCDEFGHI:::::::::K\n"},
        TextCase{"ColonsInsideALine", kDisplay, {Codes({1, 0, 0, 2})},
                 "A::B\n"},
        TextCase{"ColonsAtLineEndAreDropped", kDisplay,
                 {Codes({1, 0, 0, 0, 0, 0, 0, 0, 0, 0})}, "A\n"},
        TextCase{"TrailingColonsReachBack", kDisplay,
                 {Codes({1, 2, 3, 4, 5, 6, 7, 8, 0, 0})}, "ABCDEFGH\n"},
        TextCase{"Codes63AtLineEndAreKept", kDisplay,
                 {Codes({1, 063, 063})}, "A%%\n"},
        TextCase{"DisplayHasNoPairs", kDisplay,
                 {Codes({076, 001, 074, 001})}, "^A@A\n"},
        TextCase{"Display63ZeroIsBlank", kDisplay63,
                 {Codes({1, 0, 0, 2})}, "A  B\n"},
        TextCase{"Display63ColonsAtLineEndAreKept", kDisplay63,
                 {Codes({1, 063, 063})}, "A::\n"},
        TextCase{"Display63TrailingBlanksAreDropped", kDisplay63,
                 {Text("ABCDEFGHI"), kZeroWord}, "ABCDEFGHI\n"},
        TextCase{"Display63ZeroRunInsideALine", kDisplay63,
                 {Text("ABCDEFGHI"), Codes({0, 0, 3})}, "ABCDEFGHI   C\n"},
        TextCase{"Display63NoFinalLineEnd", kDisplay63,
                 {Codes({1, 0, 2, 3, 4, 5, 6, 7, 8, 0})}, "A BCDEFGH\n"}));

INSTANTIATE_TEST_SUITE_P(
    Pairs, TextDecoderTest,
    testing::Values(
        TextCase{"FirstLowerCase", kSixTwelve, {Codes({076, 001})}, "a\n"},
        TextCase{"LastLowerCase", kSixTwelve, {Codes({076, 032})}, "z\n"},
        TextCase{"Braces", kSixTwelve,
                 {Codes({076, 033, 076, 034, 076, 035, 076, 036, 076, 037}), kZeroWord},
                 "{|}~\x7f\n"},
        TextCase{"FirstControlByte", kSixTwelve, {Codes({076, 040, 001})},
                 std::string("\0A\n", 3)},
        TextCase{"LastControlByte", kSixTwelve, {Codes({076, 077})},
                 "\x1f\n"},
        TextCase{"ControlByteOfEscapeCode", kSixTwelve,
                 {Codes({076, 074, 076, 076})}, "\x1c\x1e\n"},
        TextCase{"PairsOf74", kSixTwelve,
                 {Codes({074, 001, 074, 002, 074, 004, 074, 007})},
                 "@^:`\n"},
        TextCase{"NoPairsOf74", kSixTwelve,
                 {Codes({074, 003, 074, 005, 074, 006, 074, 010})},
                 "@C@E@F@H\n"},
        TextCase{"EscapeBeforeZeroInsideALine", kSixTwelve,
                 {Codes({076, 0, 001, 074, 0, 001})}, "^:A@:A\n"},
        TextCase{"ZeroInsideALine", kSixTwelve, {Codes({001, 0, 002})},
                 "A:B\n"},
        TextCase{"EscapeThenEscapeThatPairs", kSixTwelve,
                 {Codes({074, 076, 001})}, "@a\n"},
        TextCase{"TwoEscapes74", kSixTwelve, {Codes({074, 074, 001})},
                 "@@\n"},
        TextCase{"EscapeAloneAtLineEnd", kSixTwelve,
                 {Codes({001, 076}), Text("B")}, "A^\nB\n"},
        TextCase{"EscapeAsCharacter8", kSixTwelve,
                 {Codes({1, 2, 3, 4, 5, 6, 7, 8, 074, 0}), kZeroWord},
                 "ABCDEFGH@\n"},
        TextCase{"EscapeAsCharacter9BeforeZeroWord", kSixTwelve,
                 {Codes({1, 2, 3, 4, 5, 6, 7, 8, 9, 076}), kZeroWord},
                 "ABCDEFGHI^\n"},
        TextCase{"PairSplitAcrossWords76", kSixTwelve,
                 {Codes({1, 2, 3, 4, 5, 6, 7, 8, 9, 076}), Codes({010})},
                 "ABCDEFGHIh\n"},
        TextCase{"PairSplitAcrossWords74", kSixTwelve,
                 {Codes({1, 2, 3, 4, 5, 6, 7, 8, 9, 074}), Codes({007, 001})},
                 "ABCDEFGHI`A\n"},
        TextCase{"EscapeAloneSplitAcrossWords", kSixTwelve,
                 {Codes({1, 2, 3, 4, 5, 6, 7, 8, 9, 074}), Codes({003})},
                 "ABCDEFGHI@C\n"},
        TextCase{"EscapeAtEndOfFile76", kSixTwelve,
                 {Codes({1, 2, 3, 4, 5, 6, 7, 8, 9, 076})}, "ABCDEFGHI^\n"},
        TextCase{"EscapeAtEndOfFile74", kSixTwelve,
                 {Codes({1, 2, 3, 4, 5, 6, 7, 8, 9, 074})}, "ABCDEFGHI@\n"},
        TextCase{"TwoEscapesAtEndOfFile", kSixTwelve,
                 {Codes({1, 2, 3, 4, 5, 6, 7, 8, 074, 074})}, "ABCDEFGH@@\n"},
        TextCase{"EscapeBeforeDroppedZeroRunAtEndOfFile", kSixTwelve,
                 {Codes({1, 2, 3, 4, 5, 6, 7, 8, 9, 076}), Codes({0, 0, 0, 0, 0, 0, 0, 0, 0, 001})},
                 "ABCDEFGHI^:::::::::A\n"},
        // An escape before a 00 last character of a word that ends no
        // line: written alone, the 00 held back.
        TextCase{"EscapeBeforeHeldBackZero", kSixTwelve,
                 {Codes({1, 2, 3, 4, 5, 6, 7, 8, 076, 0}), Codes({002})},
                 "ABCDEFGH^:B\n"},
        TextCase{"EscapeBeforeHeldBackZeroRun", kSixTwelve,
                 {Codes({1, 2, 3, 4, 5, 6, 7, 8, 074, 0}), Codes({0, 0, 002})},
                 "ABCDEFGH@:::B\n"},
        TextCase{"EscapeBeforeHeldBackZeroAtEndOfFile", kSixTwelve,
                 {Codes({1, 2, 3, 4, 5, 6, 7, 8, 076, 0})}, "ABCDEFGH^\n"},
        TextCase{"EscapeBeforeHeldBackZeroThenLineEnd", kSixTwelve,
                 {Codes({1, 2, 3, 4, 5, 6, 7, 8, 076, 0}), kZeroWord, Text("B")},
                 "ABCDEFGH^\nB\n"},
        // A pending escape at a word's start, then each kind of code.
        TextCase{"EscapeThenZeroFirst", kSixTwelve,
                 {Codes({1, 2, 3, 4, 5, 6, 7, 8, 9, 076}), Codes({0, 002})},
                 "ABCDEFGHI^:B\n"},
        TextCase{"EscapeThenZeroRunEndingTheLine", kSixTwelve,
                 {Codes({1, 2, 3, 4, 5, 6, 7, 8, 9, 074}), Codes({0, 0, 0, 0, 0, 0, 0, 0, 0, 0}), Text("B")},
                 "ABCDEFGHI@\nB\n"},
        TextCase{"EscapeThenNonPairCodeFirst", kSixTwelve,
                 {Codes({1, 2, 3, 4, 5, 6, 7, 8, 9, 074}), Codes({010, 001})},
                 "ABCDEFGHI@HA\n"},
        TextCase{"EscapeThen74First", kSixTwelve,
                 {Codes({1, 2, 3, 4, 5, 6, 7, 8, 9, 076}), Codes({074, 001})},
                 "ABCDEFGHI\x1c" "A\n"},
        TextCase{"EscapeThen76First", kSixTwelve,
                 {Codes({1, 2, 3, 4, 5, 6, 7, 8, 9, 076}), Codes({076, 001})},
                 "ABCDEFGHI\x1e" "A\n"},
        TextCase{"Escape74Then76First", kSixTwelve,
                 {Codes({1, 2, 3, 4, 5, 6, 7, 8, 9, 074}), Codes({076, 001})},
                 "ABCDEFGHI@a\n"},
        TextCase{"Escape74Then74First", kSixTwelve,
                 {Codes({1, 2, 3, 4, 5, 6, 7, 8, 9, 074}), Codes({074, 003})},
                 "ABCDEFGHI@@C\n"},
        // A run of 76s pairs them two by two, across words too: the third
        // pairs with what follows it.
        TextCase{"RunOfThree76AcrossWords", kSixTwelve,
                 {Codes({1, 2, 3, 4, 5, 6, 7, 8, 076, 076}), Codes({076, 001})},
                 "ABCDEFGH\x1e" "a\n"},
        TextCase{"RunOfFour76AcrossWords", kSixTwelve,
                 {Codes({1, 2, 3, 4, 5, 6, 7, 8, 9, 076}), Codes({076, 076, 076, 001})},
                 "ABCDEFGHI\x1e\x1e" "A\n"},
        TextCase{"EscapeThenNonPairCodeLast", kSixTwelve,
                 {Codes({1, 2, 3, 4, 5, 6, 7, 8, 074, 003}), kZeroWord},
                 "ABCDEFGH@C\n"},
        // The pair of 76 and 52 is the byte 0A inside a line: no line end.
        TextCase{"PairedLineFeedInsideALine", kSixTwelve,
                 {Codes({001, 076, 052, 002})}, "A\nB\n"},
        TextCase{"EscapesAtLineEndsAndAfterAZeroRun", kSixTwelve,
                 {Codes({076}), Codes({074}), Codes({074, 0, 0, 0, 0, 0, 0, 0, 0, 076}), kZeroWord},
                 "^\n@\n@::::::::^\n"}));

// Every code of each set in one line: 00 first, so that it is inside.
Words EveryCode() {
  Words words;
  for (int first = 0; first < 64; first += 10) {
    Word60 word = 0;
    for (int code = first; code < first + 10; ++code) {
      word = word << 6 | static_cast<Word60>(code < 64 ? code : 0);
    }
    words.push_back(word);
  }
  return words;
}

INSTANTIATE_TEST_SUITE_P(
    Tables, TextDecoderTest,
    testing::Values(
        TextCase{"Display", kDisplay, EveryCode(),
                 ":ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789+-*/()$= ,.#[]%\"_!&'?<>@\\^;\n"},
        TextCase{"Display63", kDisplay63, EveryCode(),
                 " ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789+-*/()$= ,.#[]:\"_!&'?<>@\\^;\n"},
        // 74 75 opens no pair; 76 77 is the control byte 1F.
        TextCase{"SixTwelve", kSixTwelve, EveryCode(),
                 ":ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789+-*/()$= ,.#[]%\"_!&'?<>@\\\x1f\n"}));
// clang-format on

TEST(TextDecoderTest, SixTwelvePairsOf76CoverTheirBytesInOrder) {
  Words words;
  for (int code = 001; code <= 077; ++code) words.push_back(Codes({076, code}));
  std::string bytes = "abcdefghijklmnopqrstuvwxyz{|}~\x7f";
  for (char control = 0x00; control <= 0x1F; ++control) bytes += control;
  std::string expected;
  for (const char byte : bytes) expected += std::string{byte, '\n'};
  EXPECT_EQ(DecodeAll(kSixTwelve, words), expected);
}

TEST(TextDecoderTest, NothingHeldBackRunsOnIntoTheNextFile) {
  CapturedOutput captured;
  TextDecoder decoder(kSixTwelve, captured.out());
  const Words files[] = {{Codes({1, 2, 3, 4, 5, 6, 7, 8, 9, 076})},
                         {Codes({001})},
                         {Text("ABCDEFGHI")},
                         {Text("B")}};
  for (const Words& file : files) {
    DecodeWords(decoder, file);
    decoder.Finish();
  }
  EXPECT_EQ(captured.Text(), "ABCDEFGHI^\nA\nABCDEFGHI\nB\n");
}

TEST(TextDecoderTest, LinesLongerThanTheOutputBufferComeOutWhole) {
  // Characters 8 and 9 never both 00, so this is a single line.
  const Words words(300000, Text("ABCDE FGH"));
  std::string line;
  for (size_t i = 0; i < words.size(); ++i) line += "ABCDE FGH:";
  line.back() = '\n';
  EXPECT_EQ(DecodeAll(kDisplay, words), line);
}

// The 8/12 text of words is the ASCII-Fancy dump of a record of the same
// bits.
std::string AsciiFancyDumpOf(const Words& words) {
  const Bytes bytes = WordsToBytes(words);
  CapturedOutput captured;
  DumpAsciiFancyRecord(1, bytes.data(), static_cast<int32_t>(bytes.size()),
                       captured.out());
  return captured.Text();
}

// Words of five 12-bit characters, each zero a third of the time.
Words RandomTwelveBitWords(size_t n, std::mt19937& random) {
  Words words(n);
  for (Word60& word : words) {
    for (int k = 0; k < 5; ++k) {
      const Word60 c = random() % 3 == 0 ? 0 : random() % 4096;
      word = word << 12 | c;
    }
  }
  return words;
}

TEST(TextDecoderTest, EightTwelveIsTheAsciiFancyDump) {
  std::mt19937 random(7);
  for (const size_t n : {1, 2, 3, 17, 200, 546}) {
    const Words words = RandomTwelveBitWords(n, random);
    EXPECT_EQ(DecodeAll(Charset::kEightTwelve, words), AsciiFancyDumpOf(words))
        << n << " words";
  }
}

TEST(TextDecoderTest, EightTwelveLeavesAnOpenLineOpen) {
  const Words words = {Word60{'A'} << 48 | Word60{'B'} << 36, 'C' << 12 | 'D'};
  EXPECT_EQ(DecodeAll(Charset::kEightTwelve, words), "AB\nCD");
}

TEST(TextDecoderTest, EightTwelveOfManyWordsInOneDecode) {
  std::mt19937 random(8);
  const Words words = RandomTwelveBitWords(200000, random);
  std::string expected;
  for (size_t at = 0; at < words.size(); at += 500) {
    expected +=
        AsciiFancyDumpOf(Words(words.begin() + at, words.begin() + at + 500));
  }
  EXPECT_EQ(DecodeAll(Charset::kEightTwelve, words), expected);
}

// Words whose codes are chosen so that line ends, 00 runs, escapes and
// their pairs all happen often; or, when rare, so that most words end no
// line, with a 00 now and then anywhere, also as last character.
Words RandomSixBitWords(size_t n, std::mt19937& random, bool rare = false) {
  static constexpr int kCommon[] = {0,   0,   0,   0,   074, 076, 001,
                                    002, 004, 007, 033, 040, 063, 077};
  Words words(n);
  for (Word60& word : words) {
    for (int k = 0; k < 10; ++k) {
      const int code = rare ? static_cast<int>(random() % 64)
                       : random() % 2 == 0
                           ? kCommon[random() % std::size(kCommon)]
                           : static_cast<int>(random() % 64);
      word = word << 6 | static_cast<Word60>(code);
    }
  }
  return words;
}

// Random sizes below most that add up to count, zero now and then.
std::vector<int32_t> RandomPieces(size_t count, size_t most,
                                  std::mt19937& random) {
  std::vector<int32_t> pieces;
  size_t left = count;
  while (left > 0) {
    const size_t piece = std::min(left, static_cast<size_t>(random() % most));
    pieces.push_back(static_cast<int32_t>(piece));
    left -= piece;
  }
  return pieces;
}

class TextDecoderCharsetTest : public testing::TestWithParam<Charset> {};

TEST_P(TextDecoderCharsetTest, PiecesGiveTheSameTextAsOneDecode) {
  const Charset charset = GetParam();
  std::mt19937 random(static_cast<unsigned>(charset));
  for (int round = 0; round < 300; ++round) {
    const size_t n = random() % 40;
    const Words words = charset == Charset::kEightTwelve
                            ? RandomTwelveBitWords(n, random)
                            : RandomSixBitWords(n, random);
    const std::string whole = DecodeAll(charset, words);
    ASSERT_EQ(DecodeWordByWord(charset, words), whole) << "round " << round;
    ASSERT_EQ(DecodeInPieces(charset, words, RandomPieces(n, 5, random)), whole)
        << "round " << round;
  }
}

// Pieces long enough for the vector path's groups of six words, from odd
// and even first words, of words with line ends both frequent and rare.
TEST_P(TextDecoderCharsetTest, LongPiecesGiveTheSameTextAsOneDecode) {
  const Charset charset = GetParam();
  std::mt19937 random(21 + static_cast<unsigned>(charset));
  for (int round = 0; round < 300; ++round) {
    const size_t n = random() % 300;
    const Words words = charset == Charset::kEightTwelve
                            ? RandomTwelveBitWords(n, random)
                            : RandomSixBitWords(n, random, round % 2 == 0);
    const std::string whole = DecodeAll(charset, words);
    ASSERT_EQ(DecodeInPieces(charset, words, RandomPieces(n, 40, random)),
              whole)
        << "round " << round;
  }
}

// What the end of a record holds back runs on into the next record.
TEST_P(TextDecoderCharsetTest, RecordsGiveTheSameTextAsOne) {
  const Charset charset = GetParam();
  std::mt19937 random(31 + static_cast<unsigned>(charset));
  for (int round = 0; round < 300; ++round) {
    const size_t n = random() % 100;
    const Words words = charset == Charset::kEightTwelve
                            ? RandomTwelveBitWords(n, random)
                            : RandomSixBitWords(n, random, round % 2 == 0);
    ASSERT_EQ(DecodeRecordByRecord(charset, words, RandomPieces(n, 20, random)),
              DecodeAll(charset, words))
        << "round " << round;
  }
}

// The pieces of a 7-track record, long and short, from odd and even first
// words, give the text of the same words as bytes, whatever the words
// around each piece in the packer's room.
TEST_P(TextDecoderCharsetTest, FramesInPiecesGiveTheTextOfTheirWords) {
  const Charset charset = GetParam();
  std::mt19937 random(41 + static_cast<unsigned>(charset));
  FramePacker packer;
  for (int round = 0; round < 300; ++round) {
    const size_t n = random() % 300;
    const Words words = charset == Charset::kEightTwelve
                            ? RandomTwelveBitWords(n, random)
                            : RandomSixBitWords(n, random, round % 2 == 0);
    const Bytes extra =
        RandomBytes(random() % 10, static_cast<unsigned>(round));
    const std::vector<int32_t> pieces =
        RandomPieces(n, round % 3 == 0 ? 5 : 60, random);
    ASSERT_EQ(DecodeFramesInPieces(charset, words, extra, pieces, packer),
              DecodeAll(charset, words))
        << "round " << round;
  }
}

INSTANTIATE_TEST_SUITE_P(Charsets, TextDecoderCharsetTest,
                         testing::Values(Charset::kDisplay, Charset::kDisplay63,
                                         Charset::kSixTwelve,
                                         Charset::kEightTwelve));

class SixBitTextTest : public testing::TestWithParam<Charset> {};

TEST_P(SixBitTextTest, StreamingTextIsTheWholeLineText) {
  const Charset charset = GetParam();
  std::mt19937 random(11 + static_cast<unsigned>(charset));
  for (int round = 0; round < 300; ++round) {
    const Words words =
        RandomSixBitWords(random() % 300, random, round % 3 == 0);
    ASSERT_EQ(DecodeAll(charset, words), WholeLineText(charset, words))
        << "round " << round;
  }
}

// Words shaped as text is: empty lines, lines that end with a word or
// just after one, words whose last character alone is 00 (so that a
// following word of ten 00s takes it into its line end), 00s inside
// lines, at every place of the vector paths' groups and passes.
Words LineShapedWords(size_t n, std::mt19937& random) {
  const auto nonzero = [&random] {
    return static_cast<Word60>(1 + random() % 63);
  };
  Words words(n);
  for (Word60& word : words) {
    const unsigned shape = random() % 6;
    // The characters that are not 00: all, all but the last, none, or up
    // to a trailing run of at least two.
    const int last = shape == 0   ? 9
                     : shape == 1 ? 8
                     : shape == 2 ? -1
                                  : static_cast<int>(random() % 8);
    for (int k = 0; k < 10; ++k) {
      const bool inside = shape >= 4 && random() % 5 == 0;
      word = word << 6 | (k <= last && !inside ? nonzero() : 0);
    }
  }
  return words;
}

TEST_P(SixBitTextTest, LineShapedTextIsTheWholeLineText) {
  const Charset charset = GetParam();
  std::mt19937 random(31 + static_cast<unsigned>(charset));
  for (int round = 0; round < 400; ++round) {
    const Words words = LineShapedWords(random() % 400, random);
    const std::string expected = WholeLineText(charset, words);
    ASSERT_EQ(DecodeAll(charset, words), expected) << "round " << round;
    ASSERT_EQ(
        DecodeInPieces(charset, words, RandomPieces(words.size(), 70, random)),
        expected)
        << "round " << round;
  }
}

INSTANTIATE_TEST_SUITE_P(Charsets, SixBitTextTest,
                         testing::Values(Charset::kDisplay, Charset::kDisplay63,
                                         Charset::kSixTwelve));

// The codes of a file, each in octal, for a failure's message.
std::string OctalCodes(const Words& words) {
  std::string text;
  for (const Word60 word : words) {
    for (int k = 0; k < 10; ++k) {
      const int code = GetWordChar(word, k);
      text += {static_cast<char>('0' + code / 8),
               static_cast<char>('0' + code % 8), k == 9 ? '\n' : ' '};
    }
  }
  return text;
}

// Decodes each file with one decoder, one after another, in one Decode
// each or word by word, and expects the 6/12 text that the whole-line
// model gives; names the first file whose text differs. Each file is a
// record of its own, so the file before leaves nothing but the decoder's
// state behind.
void ExpectTheModelsText(const std::vector<Words>& files, bool wordByWord) {
  CapturedOutput captured;
  TextDecoder decoder(kSixTwelve, captured.out());
  std::string expected;
  std::vector<size_t> ends;  // where each file's text ends in expected
  for (const Words& words : files) {
    const Bytes bytes = WordsToBytes(words);
    const RecordWords record(bytes.data(), static_cast<int32_t>(bytes.size()));
    const auto count = static_cast<int32_t>(words.size());
    for (int32_t w = 0; w < count; w += wordByWord ? 1 : count) {
      decoder.Decode(record, w, wordByWord ? 1 : count);
    }
    decoder.Finish();
    expected += WholeLineText(kSixTwelve, words);
    ends.push_back(expected.size());
  }
  const std::string text = captured.Text();
  if (text == expected) return;
  // The texts agree up to the first file that fails.
  const size_t at = static_cast<size_t>(
      std::mismatch(text.begin(), text.end(), expected.begin(), expected.end())
          .first -
      text.begin());
  const size_t file = std::min<size_t>(
      std::upper_bound(ends.begin(), ends.end(), at) - ends.begin(),
      files.size() - 1);
  ADD_FAILURE() << "file " << file << (wordByWord ? ", word by word" : "")
                << ", codes:\n"
                << OctalCodes(files[file]) << "text: \""
                << text.substr(file == 0 ? 0 : ends[file - 1], 40)
                << "\"\nmodel: \""
                << expected.substr(
                       file == 0 ? 0 : ends[file - 1],
                       ends[file] - (file == 0 ? 0 : ends[file - 1]))
                << "\"";
}

constexpr uint8_t kFiller = 030;  // X: no escape, and a 74 pairs not with it

// Every pair of codes after each escape state (none, a pending 74, a
// pending 76), in each of a word's five pair places in turn, the state
// set by the code before the pair, which is the last of the word before
// for place 0; then the rest of the line, or the line's end at once.
std::vector<Words> EveryPairInEveryState() {
  const uint8_t stateCodes[] = {kFiller, 074, 076};
  std::vector<Words> files;
  for (int codes = 0; codes < 4096; ++codes) {
    for (const uint8_t before : stateCodes) {
      for (const bool lineEndsAfter : {false, true}) {
        const int place = (codes + before) % 5;
        std::vector<uint8_t> line(10 + 2 * place - 1, kFiller);
        line.push_back(before);
        line.push_back(static_cast<uint8_t>(codes >> 6));
        line.push_back(static_cast<uint8_t>(codes & 077));
        // The pair's word is filled out with filler or 00s, and a word of
        // 00s ends the line after it in either case.
        line.resize(20, lineEndsAfter ? 0 : kFiller);
        line.resize(30, 0);
        files.push_back(CodesToWords(line));
      }
    }
  }
  return files;
}

TEST(TextDecoderTest, SixTwelveEveryPairInEveryStateIsTheModelsText) {
  const std::vector<Words> files = EveryPairInEveryState();
  ExpectTheModelsText(files, false);
  ExpectTheModelsText(files, true);
}

// Every run of one to seven escapes, each 74 or 76, then a code that pairs
// with one of them, one that pairs with neither, a 00 inside the line, or
// the line's end; the run starting at each place of a word, so that it
// crosses into the next word at every place too.
std::vector<Words> RunsOfEscapes() {
  const std::vector<std::vector<uint8_t>> afters = {
      {001}, {003}, {0, kFiller}, {}};
  std::vector<Words> files;
  for (int length = 1; length <= 7; ++length) {
    for (int escapes = 0; escapes < 1 << length; ++escapes) {
      for (const std::vector<uint8_t>& after : afters) {
        for (int place = 0; place < 10; ++place) {
          std::vector<uint8_t> line(static_cast<size_t>(place), kFiller);
          for (int i = 0; i < length; ++i) {
            line.push_back((escapes >> i & 1) != 0 ? 076 : 074);
          }
          line.insert(line.end(), after.begin(), after.end());
          // Up to a word whose last two codes are 00.
          line.resize((line.size() + 2 + 9) / 10 * 10, 0);
          files.push_back(CodesToWords(line));
        }
      }
    }
  }
  return files;
}

TEST(TextDecoderTest, SixTwelveRunsOfEscapesAreTheModelsText) {
  const std::vector<Words> files = RunsOfEscapes();
  ExpectTheModelsText(files, false);
  ExpectTheModelsText(files, true);
}

// The same files one after another in one record, after zero to five
// words of ten 00s, so that each pair and run of escapes falls at every
// place of the vector path's groups of six words, and across two groups.
TEST(TextDecoderTest, SixTwelvePairsAndRunsAtEveryPlaceOfAGroup) {
  for (const std::vector<Words>& files :
       {EveryPairInEveryState(), RunsOfEscapes()}) {
    for (size_t before = 0; before < 6; ++before) {
      Words words(before, 0);
      for (const Words& file : files) {
        words.insert(words.end(), file.begin(), file.end());
      }
      const std::string text = DecodeAll(kSixTwelve, words);
      const std::string expected = WholeLineText(kSixTwelve, words);
      const auto differ = std::mismatch(text.begin(), text.end(),
                                        expected.begin(), expected.end());
      const auto at = static_cast<size_t>(differ.first - text.begin());
      ASSERT_EQ(text.size(), expected.size()) << "before " << before;
      ASSERT_EQ(differ.first, text.end())
          << "before " << before << ", at byte " << at << ": \""
          << text.substr(at > 20 ? at - 20 : 0, 40) << "\", model \""
          << expected.substr(at > 20 ? at - 20 : 0, 40) << "\"";
    }
  }
}

}  // namespace
}  // namespace vormix
