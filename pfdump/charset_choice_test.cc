#include "pfdump/charset_choice.h"

#include <algorithm>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "tools/tape_writer.h"

namespace vormix {
namespace {

// Words of program text, at least count of them.
Words ProgramText(size_t count) {
  std::vector<std::string> lines;
  Words words;
  while (words.size() < count) {
    lines.push_back("      X = Y + " + std::to_string(lines.size()));
    words = TextLineWords(lines);
  }
  return words;
}

// Looks at words, in pieces of piece words, as long as the choice takes
// them; returns how many it took before it was made (all: not made).
size_t LookInPieces(const Words& words, size_t piece, CharsetChoice& choice) {
  const Bytes bytes = WordsToBytes(words);
  const RecordWords record(bytes.data(), static_cast<int32_t>(bytes.size()));
  size_t at = 0;
  for (; at < words.size() && !choice.made(); at += piece) {
    const size_t count = std::min(piece, words.size() - at);
    choice.Look(record, static_cast<int32_t>(at), static_cast<int32_t>(count));
  }
  return at;
}

// The choice is made at kMostWords words, whatever follows them: text that
// turns into random words stays text.
TEST(CharsetChoiceTest, LooksAtNoMoreThanTheFirstWords) {
  Words words = ProgramText(CharsetChoice::kMostWords);
  words.resize(CharsetChoice::kMostWords);
  const Words random = RandomWords(5000, 1);
  words.insert(words.end(), random.begin(), random.end());
  for (const size_t piece : {size_t{1}, size_t{7}, size_t{511}}) {
    CharsetChoice choice;
    const size_t taken = LookInPieces(words, piece, choice);
    EXPECT_TRUE(choice.made());
    EXPECT_GE(taken, CharsetChoice::kMostWords);
    EXPECT_LT(taken, CharsetChoice::kMostWords + piece);
    EXPECT_EQ(choice.Chosen(), Charset::kDisplay);
  }
}

// Words with almost no line ends are no text as soon as kWordsForLines of
// them say so; a file that ends sooner is chosen on what it had.
TEST(CharsetChoiceTest, WordsWithoutLinesAreChosenEarly) {
  CharsetChoice random;
  EXPECT_LE(LookInPieces(RandomWords(5000, 2), 100, random),
            CharsetChoice::kWordsForLines + 100);
  EXPECT_TRUE(random.made());
  EXPECT_EQ(random.Chosen(), Charset::kNone);

  CharsetChoice shortText;
  LookInPieces(ProgramText(40), 3, shortText);
  EXPECT_FALSE(shortText.made());
  EXPECT_EQ(shortText.Chosen(), Charset::kDisplay);

  const CharsetChoice nothing;
  EXPECT_EQ(nothing.Chosen(), Charset::kNone);
}

}  // namespace
}  // namespace vormix
