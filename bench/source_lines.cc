/*
 * Builds lines from one seeded generator, drawing a kind, then a target length, then tokens until
 * the target or the column limit ends the line. Remainders of the raw mt19937 output, whose
 * sequence the standard fixes, keep the text the same across libraries.
 */
#include "bench/source_lines.h"

#include <random>

namespace vormix {

std::vector<std::string> SourceLines(size_t count, unsigned seed,
                                     bool mixedCase) {
  static const char* const kTokens[] = {
      "DO",    "10",     "I",     "=",   "1,",       "N",      "IF",
      "(",     ")",      "GO TO", "20",  "CALL",     "RESULT", "X(I)",
      "+",     "-",      "*",     "/",   "COUNT",    "0.5",    "READ",
      "WRITE", "FORMAT", "'",     ",",   "ALPHA",    "BETA",   "END",
      "TABLE", "$",      ".EQ.",  "100", "CONTINUE", "J",      "K(J,2)"};
  constexpr size_t kTokenCount = sizeof kTokens / sizeof kTokens[0];
  std::mt19937 random(seed);
  std::vector<std::string> lines;
  for (size_t n = 0; n < count; ++n) {
    const unsigned kind = random() % 16;
    std::string line;
    if (kind == 0) {
      lines.push_back(line);  // an empty line
      continue;
    }
    line = kind == 1 ? "C     " : "      ";
    const size_t target = 12 + random() % 60;
    while (line.size() < target) {
      std::string token = kTokens[random() % kTokenCount];
      // The extra draw happens only in mixed case, so one seed gives different lines in the two
      // modes.
      if (mixedCase && random() % 2 == 0) {
        for (char& c : token) {
          if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        }
      }
      // The trailing space counts: at 65 characters FORMAT still fits (65 + 6 + 1 = 72), CONTINUE
      // does not.
      if (line.size() + token.size() + 1 > 72) break;
      line += token + " ";
    }
    lines.push_back(line);
  }
  return lines;
}

}  // namespace vormix
