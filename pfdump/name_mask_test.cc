#include "pfdump/name_mask.h"

#include <cstring>
#include <string>
#include <vector>

#include "gtest/gtest.h"

namespace vormix {
namespace {

struct MaskCase {
  const char* mask;  // null: no -m
  const char* name;
  int result;
};

// Bytes above 127 are shown escaped, so that test names stay ASCII.
void PrintTo(const MaskCase& c, std::ostream* os) {
  *os << "mask "
      << (c.mask ? testing::PrintToString(std::string(c.mask)) : "absent")
      << ", name " << testing::PrintToString(std::string(c.name));
}

class MatchMaskTest : public testing::TestWithParam<MaskCase> {};

TEST_P(MatchMaskTest, MatchesTheWholeName) {
  const MaskCase& c = GetParam();
  EXPECT_EQ(MatchMask(c.mask, c.name), c.result);
}

INSTANTIATE_TEST_SUITE_P(
    WorkedExamples, MatchMaskTest,
    testing::Values(MaskCase{nullptr, "ANY NAME", 1}, MaskCase{nullptr, "", 1},
                    MaskCase{"A*", "ABC", 1}, MaskCase{"A*", "A", 1},
                    MaskCase{"A*", "BA", 0}, MaskCase{"a*", "ABC", 1},
                    MaskCase{"*.TXT", "READ.TXT", 1},
                    MaskCase{"*.TXT", ".TXT", 1},
                    MaskCase{"*.TXT", "READ.TXT.OLD", 0},
                    MaskCase{"*.*", "README", 0}, MaskCase{"?B", "AB", 1},
                    MaskCase{"?B", "B", 0}, MaskCase{"?B", "ABB", 0},
                    MaskCase{"A?C", "AC", 0}, MaskCase{"A\\*", "A*", 1},
                    MaskCase{"A\\*", "AB", 0}, MaskCase{"\\?", "?", 1},
                    MaskCase{"\\?", "X", 0}, MaskCase{"A\\", "A\\", 0},
                    MaskCase{"A\\\\", "A\\", 1}, MaskCase{"*\\", "AB", 0},
                    MaskCase{"*", "", 1}, MaskCase{"", "", 1},
                    MaskCase{"", "A", 0}, MaskCase{"*?", "", 0},
                    MaskCase{"*?", "X", 1}, MaskCase{"A*B*C", "AXBYC", 1},
                    MaskCase{"A*B*C", "AXBYCZ", 0}, MaskCase{"*AB", "AAB", 1},
                    MaskCase{"*?B", "AAB", 1}, MaskCase{"A*B?", "AXB", 0}));

INSTANTIATE_TEST_SUITE_P(
    EdgeCases, MatchMaskTest,
    testing::Values(
        // Only A to Z fold: codes 201 and 233 differ by 32 like a letter
        // pair, and so do "[" and "{", "@" and "`".
        MaskCase{"abc", "ABC", 1}, MaskCase{"ABC", "abc", 1},
        MaskCase{"\xc9", "\xe9", 0}, MaskCase{"\xe9", "\xc9", 0},
        MaskCase{"\xc9", "\xc9", 1}, MaskCase{"[", "{", 0},
        MaskCase{"@", "`", 0},
        // The character after a backslash folds as well.
        MaskCase{"\\A", "a", 1}, MaskCase{"\\a", "A", 1},
        // "?" and "*" take the characters ? and * like any other.
        MaskCase{"?", "*", 1}, MaskCase{"\\*", "*", 1}, MaskCase{"\\*", "X", 0},
        MaskCase{"A*", "A?*", 1},
        // A lone backslash at the end matches nothing, even after "*";
        // an escaped one is an ordinary character.
        MaskCase{"*\\", "\\", 0}, MaskCase{"*\\", "", 0},
        MaskCase{"*\\\\", "AB\\", 1}, MaskCase{"\\\\", "\\", 1},
        MaskCase{"X*\\", "Y", 0},
        // Names are trimmed first, so a blank at the end of a mask,
        // escaped or not, is never matched.
        MaskCase{"FILE", "FILE", 1}, MaskCase{"FILE?", "FILE", 0},
        MaskCase{"FILE ", "FILE", 0}, MaskCase{"FILE\\ ", "FILE", 0},
        MaskCase{"MY FILE", "MY FILE", 1},
        // "*" runs across full stops; runs of "*" act as one.
        MaskCase{"*", "A.B.C", 1}, MaskCase{"*.*", "A.B", 1},
        MaskCase{"**B", "AB", 1}, MaskCase{"A**", "A", 1},
        // The most recent "*" is the one that takes more characters.
        MaskCase{"*A*B", "XAYAB", 1}, MaskCase{"*A?B", "AAXB", 1},
        MaskCase{"A*??", "AB", 0}, MaskCase{"A*??", "ABC", 1},
        MaskCase{"A*??", "ABCDE", 1}, MaskCase{"*AB*CD", "ABXABCABCD", 1},
        MaskCase{"*AB*CD", "ABXABCABC", 0}));

// What a mask means, written the slow way: every way for each "*" to take
// characters is tried.
bool Describes(const char* mask, const char* name) {
  auto lower = [](char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
  };
  switch (*mask) {
    case '\0':
      return *name == '\0';
    case '*':
      return Describes(mask + 1, name) ||
             (*name != '\0' && Describes(mask, name + 1));
    case '?':
      return *name != '\0' && Describes(mask + 1, name + 1);
    case '\\':
      if (mask[1] == '\0') return false;
      ++mask;
      break;
    default:
      break;
  }
  return *name != '\0' && lower(*mask) == lower(*name) &&
         Describes(mask + 1, name + 1);
}

// Every string of up to maxLength characters of alphabet.
std::vector<std::string> AllStrings(const std::string& alphabet,
                                    size_t maxLength) {
  std::vector<std::string> all = {""};
  for (size_t begin = 0; all.back().size() < maxLength;) {
    const size_t end = all.size();
    for (size_t i = begin; i < end; ++i) {
      for (char c : alphabet) all.push_back(all[i] + c);
    }
    begin = end;
  }
  return all;
}

TEST(MatchMaskTest, AgreesWithWhatTheMaskDescribes) {
  const std::vector<std::string> masks = AllStrings("*?\\aB", 5);
  const std::vector<std::string> names = AllStrings("abA*\\", 4);
  for (const std::string& mask : masks) {
    for (const std::string& name : names) {
      ASSERT_EQ(MatchMask(mask.c_str(), name.c_str()),
                Describes(mask.c_str(), name.c_str()) ? 1 : 0)
          << "mask \"" << mask << "\", name \"" << name << "\"";
    }
  }
}

TEST(MatchMaskTest, ChangesNeitherString) {
  char mask[] = "A*B\\?";
  char name[] = "AXB?";
  EXPECT_EQ(MatchMask(mask, name), 1);
  EXPECT_STREQ(mask, "A*B\\?");
  EXPECT_STREQ(name, "AXB?");
}

struct TrimCase {
  const char* text;
  const char* trimmed;
};

void PrintTo(const TrimCase& c, std::ostream* os) {
  *os << testing::PrintToString(std::string(c.text));
}

class TrimTrailingBlanksTest : public testing::TestWithParam<TrimCase> {};

// Every byte of the cut-off tail becomes a terminator.
TEST_P(TrimTrailingBlanksTest, CutsOnlyBlanksAtTheEnd) {
  const TrimCase& c = GetParam();
  std::vector<char> text(c.text, c.text + std::strlen(c.text) + 1);
  TrimTrailingBlanks(text.data());
  std::vector<char> expected(c.trimmed, c.trimmed + std::strlen(c.trimmed));
  expected.resize(text.size(), '\0');
  EXPECT_EQ(text, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Names, TrimTrailingBlanksTest,
    testing::Values(TrimCase{"HELLO", "HELLO"}, TrimCase{"HELLO   ", "HELLO"},
                    TrimCase{" A B  ", " A B"}, TrimCase{"   ", ""},
                    TrimCase{"", ""}, TrimCase{"AB\t ", "AB\t"},
                    TrimCase{"AB \t", "AB \t"}, TrimCase{"AB\r  ", "AB\r"},
                    TrimCase{"AB\xa0", "AB\xa0"},
                    TrimCase{"FILE                                    ",
                             "FILE"}));

}  // namespace
}  // namespace vormix
