#include "json/json_line.h"

#include <string>

#include "gtest/gtest.h"
#include "nlohmann/json.hpp"
#include "tests/captured_output.h"

namespace vormix {
namespace {

// Every byte value, 00 to FF, in one text.
std::string EveryByte() {
  std::string bytes;
  for (int b = 0; b < 256; ++b) bytes.push_back(static_cast<char>(b));
  return bytes;
}

// The text of a JSON string read one character per byte.
std::string BytesOf(const std::u32string& characters) {
  std::string bytes;
  for (const char32_t c : characters) {
    EXPECT_LT(c, 256u);
    bytes.push_back(static_cast<char>(c));
  }
  return bytes;
}

std::u32string CodePoints(const std::string& utf8) {
  std::u32string points;
  for (size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    if (lead < 0x80) {
      points.push_back(lead);
      i += 1;
    } else {
      points.push_back(((lead & 0x1Fu) << 6) |
                       (static_cast<unsigned char>(utf8[i + 1]) & 0x3Fu));
      i += 2;
    }
  }
  return points;
}

TEST(JsonLineTest, EveryByteComesBackFromOneLineOfPrintableAscii) {
  CapturedOutput captured;
  Json object;
  object["type"] = "tape";
  object["name"] = JsonBytes(EveryByte());
  WriteJsonLine(object, captured.out());
  const std::string line = captured.Text();

  ASSERT_FALSE(line.empty());
  EXPECT_EQ(line.back(), '\n');
  const std::string text = line.substr(0, line.size() - 1);
  for (const char c : text) {
    EXPECT_TRUE(c >= 0x20 && c < 0x7F) << static_cast<int>(c);
  }
  EXPECT_EQ(text.rfind("{\"type\":\"tape\",\"name\":\"", 0), 0u) << text;
  EXPECT_NE(text.find("\\u007f\\u0080"), std::string::npos) << text;
  EXPECT_NE(text.find("\\u00ff\"}"), std::string::npos) << text;

  const Json parsed = Json::parse(text);
  EXPECT_EQ(BytesOf(CodePoints(parsed["name"].get<std::string>())),
            EveryByte());
}

TEST(JsonLineTest, KeepsTheOrderOfMembers) {
  CapturedOutput captured;
  Json object;
  object["type"] = "end";
  object["b"] = 1;
  object["a"] = nullptr;
  WriteJsonLine(object, captured.out());
  EXPECT_EQ(captured.Text(), "{\"type\":\"end\",\"b\":1,\"a\":null}\n");
}

// Each Printf becomes one object of its own, without its line feed, its
// bytes kept: a short message, formatted where the Output's buffer has
// room, and one longer than that room.
TEST(JsonLineTest, WritesEachPrintfAsAMessageObject) {
  CapturedOutput captured;
  Output& out = captured.out();
  out.WriteMessagesAs(WriteJsonMessage);
  const std::string path(3000, 'p');
  out.Printf("vormix: %s: \x1b%d\n", "t.tap", 7);
  out.Printf("Cannot open %s: error %d\n", path.c_str(), 2);
  out.WriteMessagesAs(nullptr);
  out.Printf("plain\n");
  EXPECT_EQ(captured.Text(),
            "{\"type\":\"message\",\"text\":\"vormix: t.tap: \\u001b7\"}\n"
            "{\"type\":\"message\",\"text\":\"Cannot open " +
                path + ": error 2\"}\nplain\n");
}

}  // namespace
}  // namespace vormix
