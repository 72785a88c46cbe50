#include "base/string_printf.h"

#include <string>

#include "gtest/gtest.h"

namespace vormix {
namespace {

// Texts of 255 bytes (the room of the first try), one byte either side of
// it, and far past it: each comes back whole, never cut at the room's end.
TEST(StringPrintfTest, GivesTheWholeTextOfAnyLength) {
  for (const size_t length : {0, 250, 251, 252, 5000}) {
    const std::string word(length, 'w');  // 4 bytes around it
    EXPECT_EQ(StringPrintf("<%s>%d", word.c_str(), 42), "<" + word + ">42")
        << length;
  }
}

}  // namespace
}  // namespace vormix
