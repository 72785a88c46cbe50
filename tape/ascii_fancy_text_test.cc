#include "tape/ascii_fancy_text.h"

#include <random>
#include <string>

#include "gtest/gtest.h"

namespace vormix {
namespace {

// The rule, character by character.
std::string ExpectedWordText(Word60 word) {
  std::string text;
  for (int k = 0; k < 5; ++k) {
    const uint32_t c = (word >> (48 - 12 * k)) & 07777;
    if (c != 0) {
      text += static_cast<char>(c & 0xFF);
    } else if (k == 4) {
      text += '\n';
    }
  }
  return text;
}

// Random words with zero characters in every pattern.
TEST(AsciiFancyTextTest, WriteAsciiFancyWordMatchesTheRule) {
  std::mt19937_64 random(5);
  for (int i = 0; i < 20000; ++i) {
    Word60 word = random() & kWord60Mask;
    const int zeros = i % 32;  // which of the five characters are zero
    for (int k = 0; k < 5; ++k) {
      if (zeros & (1 << k)) word &= ~(Word60{07777} << (48 - 12 * k));
    }
    char text[5];
    const char* end = WriteAsciiFancyWord(word, text);
    ASSERT_EQ(std::string(text, static_cast<size_t>(end - text)),
              ExpectedWordText(word))
        << word;
  }
}

}  // namespace
}  // namespace vormix
