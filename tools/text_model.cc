#include "tools/text_model.h"

#include <vector>

#include "tape/display_code.h"
#include "tape/six_bit.h"

namespace vormix {
namespace {

// The byte of the 6/12 pair of escape and code; -1 when they are no pair.
int PairByte(int escape, int code) {
  if (escape == 076 && code >= 001 && code <= 032) return 'a' + code - 001;
  if (escape == 076 && code >= 033 && code <= 037) {
    return "{|}~\x7f"[code - 033];
  }
  if (escape == 076 && code >= 040) return code - 040;
  if (escape == 074) {
    switch (code) {
      case 001:
        return '@';
      case 002:
        return '^';
      case 004:
        return ':';
      case 007:
        return '`';
      default:
        return -1;
    }
  }
  return -1;
}

// The line's codes less their trailing 00 run, decoded, and a line feed.
void AppendLine(Charset charset, std::vector<int> line, std::string& text) {
  while (!line.empty() && line.back() == 0) line.pop_back();
  const char* table =
      charset == Charset::kDisplay63 ? kDisplay63TextTable : kDisplayTextTable;
  for (size_t i = 0; i < line.size(); ++i) {
    const int pair = charset == Charset::kSixTwelve && i + 1 < line.size()
                         ? PairByte(line[i], line[i + 1])
                         : -1;
    if (pair >= 0) {
      text += static_cast<char>(pair);
      ++i;
    } else {
      text += table[static_cast<size_t>(line[i])];
    }
  }
  text += '\n';
}

}  // namespace

std::string WholeLineText(Charset charset, const Words& words) {
  std::string text;
  std::vector<int> line;
  for (const Word60 word : words) {
    for (int k = 0; k < 10; ++k) line.push_back(GetWordChar(word, k));
    if (GetWordChar(word, 8) == 0 && GetWordChar(word, 9) == 0) {
      AppendLine(charset, line, text);
      line.clear();
    }
  }
  // The last line, when anything but 00 is left of it.
  for (const int code : line) {
    if (code != 0) {
      AppendLine(charset, line, text);
      break;
    }
  }
  return text;
}

}  // namespace vormix
