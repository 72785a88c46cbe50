// The writer's bytes are what the reader's side takes them for: a fault
// here would hide or fake faults in every test built on it.
#include "tools/tape_writer.h"

#include <random>
#include <string>

#include "gtest/gtest.h"
#include "pfdump/dump_tape.h"
#include "pfdump/text_decoder.h"
#include "pfdump/word_buffer.h"
#include "tape/display_code.h"
#include "tests/captured_output.h"

namespace vormix {
namespace {

class WordsToBytesTest : public testing::TestWithParam<size_t> {};

TEST_P(WordsToBytesTest, RoundTripsThroughPackRecordWords) {
  const size_t count = GetParam();
  const Words words = RandomWords(count, static_cast<unsigned>(count));
  const Bytes bytes = WordsToBytes(words);
  ASSERT_EQ(bytes.size(), (15 * count + 1) / 2);
  if (count % 2 == 1) {
    EXPECT_EQ(bytes.back() & 0x0F, 0);  // the half byte after the last word
  }
  WordBuffer buffer;
  ASSERT_EQ(
      PackRecordWords(bytes.data(), static_cast<int32_t>(bytes.size()), buffer),
      static_cast<int32_t>(count));
  for (size_t w = 0; w < count; ++w) {
    ASSERT_EQ(buffer.word(static_cast<int32_t>(w)), words[w]) << "word " << w;
  }
}

INSTANTIATE_TEST_SUITE_P(Counts, WordsToBytesTest,
                         testing::Values(0, 1, 2, 3, 4, 31, 32, 546));

TEST(WordsToBytesTest, LaysTheWordOutMostSignificantBitFirst) {
  EXPECT_EQ(WordsToBytes({0x00420C41461C8F80u}),
            (Bytes{0x04, 0x20, 0xC4, 0x14, 0x61, 0xC8, 0xF8, 0x00}));
  EXPECT_EQ(CodesToBytes({01, 02, 03, 04}), (Bytes{0x04, 0x20, 0xC4}));
}

TEST(DisplayCodeOfTest, EveryCharacterOfTheTableRoundTrips) {
  for (int code = 0; code < 64; ++code) {
    const char c = DisplayCodeTable[code];
    EXPECT_EQ(DisplayCodeTable[DisplayCodeOf(c)], c) << "code " << code;
  }
  EXPECT_EQ(DisplayCodeOf(' '), 055);
  EXPECT_EQ(DisplayCodeOf('a'), DisplayCodeOf('A'));
  EXPECT_EQ(DisplayCodeOf('z'), 032);
  EXPECT_EQ(DisplayCodeOf('#'), 0);
}

TEST(DisplayWordTest, FillsWithCode00) {
  EXPECT_EQ(DisplayWord("AB"), Word60{0102} << 48);
  EXPECT_EQ(DisplayWord("ABCDEFGHIJKL"), DisplayWord("ABCDEFGHIJ"));
}

TEST(CatalogEntryTest, ReadsBackThroughTheCatalogOperations) {
  const Words entry = CatalogEntry("MY FILE/1", "86123", 5);
  ASSERT_EQ(entry.size(), 32u);
  const Bytes bytes = WordsToBytes(entry);
  WordBuffer buffer;
  PackRecordWords(bytes.data(), static_cast<int32_t>(bytes.size()), buffer);
  EXPECT_EQ(IsCatalogEntry(buffer.word(0)), 1);
  EXPECT_EQ(BlockLength(buffer.word(0)), 5);
  char name[41];
  GetCatalogName(buffer, name);
  EXPECT_EQ(std::string(name), "MY FILE/1" + std::string(31, ' '));
  char date[6];
  GetCatalogDate(buffer, date);
  EXPECT_STREQ(date, "86123");
  // Character 0 of word 31 stands before the date and is code 00.
  EXPECT_EQ(GetWordChar(buffer.word(31), 0), 0);
}

TEST(CatalogEntryTest, NameFillsAllFortyCharacters) {
  const std::string name = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.,()";
  const Words entry = CatalogEntry(name + "EXTRA", "00001");
  const Bytes bytes = WordsToBytes(entry);
  WordBuffer buffer;
  PackRecordWords(bytes.data(), static_cast<int32_t>(bytes.size()), buffer);
  char read[41];
  GetCatalogName(buffer, read);
  EXPECT_EQ(std::string(read), name);
  EXPECT_EQ(BlockLength(buffer.word(0)), 31);
}

TEST(ControlWordTest, ReadsBackThroughTheFieldOperations) {
  for (uint32_t flag = 0; flag < 4; ++flag) {
    const Word60 word = ControlWord(flag, 0765);
    EXPECT_EQ(BlockFlag(word), flag);
    EXPECT_EQ(BlockLength(word), 0765);
    EXPECT_EQ(IsCatalogEntry(word), 0);
    EXPECT_EQ(IsCatalogEntry(ControlWord(flag, 1, 0)), 1);
  }
}

// Lines of every length around a word's ten characters read back whole
// through the decoder of "-t display", and lower case through 6/12.
TEST(TextLineWordsTest, ReadsBackThroughTheTextDecoder) {
  const std::string alphabet =
      "PRINT *, 'HELLO' = (A+B)/2; X$Y#Z[]%\"_!&?<>@\\^";
  std::vector<std::string> lines;
  std::string expected;
  for (size_t length = 0; length <= 21; ++length) {
    lines.push_back(alphabet.substr(length, length));
    expected += lines.back() + "\n";
  }
  const Words words = TextLineWords(lines);
  CapturedOutput out;
  TextDecoder display(Charset::kDisplay, out.out());
  display.Decode(words.data(), static_cast<int32_t>(words.size()));
  display.Finish();
  EXPECT_EQ(out.Text(), expected);

  const Words lower = TextLineWords({"Hello, world", "program"});
  CapturedOutput text;
  TextDecoder sixTwelve(Charset::kSixTwelve, text.out());
  sixTwelve.Decode(lower.data(), static_cast<int32_t>(lower.size()));
  sixTwelve.Finish();
  EXPECT_EQ(text.Text(), "Hello, world\nprogram\n");
}

}  // namespace
}  // namespace vormix
