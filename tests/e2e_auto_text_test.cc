// End-to-end tests of -t auto: files that a person would call text in
// each set, and files that are not, each with the set it must get, in
// pflist -v, pfcat and pfload; and the text that the set chosen gives,
// byte for byte what -t with that set gives.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "platform/system.h"
#include "platform/test_support.h"
#include "tests/labelled_tape.h"
#include "tests/run_vormix.h"
#include "tests/scratch_dir.h"
#include "tools/tape_writer.h"

namespace vormix {
namespace {

// The words of lines in 6/12 as a site's programs write them: lower case
// as 76 pairs (TextCodes), the four characters that display gives other
// codes, @ ^ : and `, as 74 01, 74 02, 74 04 and 74 07, and { | } ~ as 76
// 33 to 76 36.
Words SixTwelveLineWords(const std::vector<std::string>& lines) {
  // Each as the characters whose TextCodes are its pair: "@" is 74, "^"
  // 76.
  static const struct {
    char c;
    const char* pair;
  } kPairs[] = {{'@', "@A"}, {'^', "@B"}, {':', "@D"}, {'`', "@G"},
                {'{', "^0"}, {'|', "^1"}, {'}', "^2"}, {'~', "^3"}};
  std::vector<std::string> coded;
  for (const std::string& line : lines) {
    std::string codes;
    for (const char c : line) {
      std::string code(1, c);
      for (const auto& pair : kPairs) {
        if (pair.c == c) code = pair.pair;
      }
      codes += code;
    }
    coded.push_back(codes);
  }
  return TextLineWords(coded);
}

// A number as a normalized 60-bit floating-point word: sign, an 11-bit
// exponent biased by 2000 octal, and a 48-bit coefficient whose top bit is
// set; a negative number is the complement of its magnitude.
Word60 FloatWord(double value) {
  if (value == 0) return 0;
  int exponent = 0;
  const double fraction = std::frexp(std::fabs(value), &exponent);
  const auto coefficient = static_cast<Word60>(std::ldexp(fraction, 48));
  const Word60 word =
      static_cast<Word60>(exponent - 48 + 02000) << 48 | coefficient;
  return value < 0 ? ~word & kWord60Mask : word;
}

Words Floats(int count, double (*value)(int)) {
  Words words;
  for (int i = 0; i < count; ++i) words.push_back(FloatWord(value(i)));
  return words;
}

// A relocatable binary: its prefix table (7700, the program's name, date,
// time, system, processor and a comment, in display code), then a program
// identification table (3400) and text tables (4000) of code.
Words RelocatableBinary() {
  Words words = {Word60{07700} << 48 | Word60{016} << 36,
                 DisplayWord("HELLO"),
                 DisplayWord(" 86/04/30."),
                 DisplayWord(" 12.00.00."),
                 DisplayWord("NOS 2.5.1"),
                 DisplayWord("COMPASS"),
                 DisplayWord("3.6"),
                 DisplayWord("6600"),
                 DisplayWord("SAY HELLO"),
                 DisplayWord("TO EVERY"),
                 DisplayWord("ONE."),
                 0,
                 0,
                 0,
                 0};
  words.push_back(Word60{03400} << 48 | Word60{2} << 36);
  words.push_back(DisplayWord("HELLO") | 0144);
  for (int table = 0; table < 4; ++table) {
    words.push_back(Word60{04000} << 48 | Word60{16} << 36 | 0100 * table);
    const Words code = RandomWords(16, 10 + table);
    for (const Word60 word : code) {
      // 15- and 30-bit instructions with short address fields.
      words.push_back((word & 07777700000000000000) | (word & 0777) << 6);
    }
  }
  return words;
}

struct AutoCase {
  const char* label;
  Words words;
  const char* set;  // what -t auto must choose; "words" for none
};

void PrintTo(const AutoCase& c, std::ostream* os) { *os << c.label; }

const std::vector<std::string> kFortran = {
    "      PROGRAM TABLE",
    "C     PRINTS A TABLE OF SQUARES.",
    "      DIMENSION N(10)",
    "      DO 10 I = 1, 10",
    "         N(I) = I*I",
    "   10 CONTINUE",
    "      WRITE (6, 20) (I, N(I), I = 1, 10)",
    "   20 FORMAT (1X, I4, I8)",
    "      STOP",
    "      END"};

const std::vector<std::string> kCompass = {
    "          IDENT  HELLO",
    "          ENTRY  HELLO",
    " HELLO    SA1    X2+B3       LOAD THE COUNT",
    "          ZR     X1,DONE     IF NONE LEFT",
    "          SX6    X1-1",
    "          SA6    A1",
    "          EQ     HELLO",
    " DONE     BSS    0",
    "          END    HELLO"};

const std::vector<std::string> kProse = {
    "THE TAPE HOLDS THE PERMANENT FILES OF THE SYSTEM, ONE AFTER",
    "ANOTHER, EACH WITH ITS CATALOG ENTRY; THE OPERATOR KEEPS IT FOR",
    "A YEAR, THEN WRITES A NEW ONE.", "",
    "ASK THE OPERATOR (ROOM 4) FOR A COPY: IT TAKES A DAY OR TWO."};

const std::vector<std::string> kTable = {
    "NAME        ROOM   HOURS   COST", "SMITH        101    12.5   40.00",
    "JONES        240     3.0    9.60", "BROWN         17   120.25  385.80",
    "TOTAL               135.75 435.40"};

const std::vector<std::string> kMixedSource = {
    "#include <stdio.h>",
    "",
    "/* Prints a greeting. */",
    "int main(void) {",
    "  printf(\"Hello, world: %d\\n\", 42);",
    "  return 0;",
    "}"};

const std::vector<std::string> kMixedProse = {
    "The tape holds the permanent files of the system, one after",
    "another, each with its catalog entry. The operator keeps it for",
    "a year, then writes a new one.", "",
    "Ask the operator (room 4) for a copy: it takes a day or two."};

const std::vector<std::string> kMixedTable = {
    "Name        Room   Hours   Cost", "Smith        101    12.5   40.00",
    "Jones        240     3.0    9.60", "Brown         17   120.25  385.80"};

const std::vector<std::string> kBlankLines(6, " ");

std::vector<AutoCase> Cases() {
  Words zeros(500, 0);
  Words smallIntegers;
  Words roundIntegers;
  for (Word60 i = 1; i <= 600; ++i) {
    smallIntegers.push_back(i * 7);
    roundIntegers.push_back(i << 12);
  }
  return {
      {"DisplayFortran", TextLineWords(kFortran), "display"},
      {"DisplayCompass", TextLineWords(kCompass), "display"},
      {"DisplayProse", TextLineWords(kProse), "display"},
      {"DisplayTable", TextLineWords(kTable), "display"},
      {"DisplayOneLine", TextLineWords({"ONE LINE OF TEXT."}), "display"},
      {"DisplayBlankLines", TextLineWords(kBlankLines), "display"},
      {"DisplaySingleWord", TextLineWords({"HELLO"}), "display"},
      {"SixTwelveSource", SixTwelveLineWords(kMixedSource), "6/12"},
      {"SixTwelveProse", SixTwelveLineWords(kMixedProse), "6/12"},
      {"SixTwelveTable", SixTwelveLineWords(kMixedTable), "6/12"},
      {"SixTwelveOneLine", SixTwelveLineWords({"Hello, world."}), "6/12"},
      {"SixTwelveSingleWord", SixTwelveLineWords({"Hi"}), "6/12"},
      // Capitals and colons (74 04), read as 6/12 once a lower-case letter
      // shows that the file is.
      {"SixTwelveCapitalsAndColons",
       SixTwelveLineWords({"NOTE: SEE BELOW.", "TIME: 12.00", "End"}), "6/12"},
      // @ before A, B, D or G, as in an address, is no 6/12 pair in
      // display text.
      {"DisplayAddresses",
       TextLineWords(
           {"WRITE TO OPS@DATA.CENTER OR", "HELP@GRID.NET, OR", "CALL 4711."}),
       "display"},
      {"EightTwelveSource", TwelveBitLineWords(kMixedSource), "8/12"},
      {"EightTwelveSourceWithTabs",
       TwelveBitLineWords(
           {"all:", "\tcc -o hello hello.c", "clean:", "\trm -f hello"}),
       "8/12"},
      {"EightTwelveProse", TwelveBitLineWords(kMixedProse), "8/12"},
      {"EightTwelveCapitals", TwelveBitLineWords(kFortran), "8/12"},
      {"EightTwelveTable", TwelveBitLineWords(kMixedTable), "8/12"},
      {"EightTwelveOneLine", TwelveBitLineWords({"Hello, world."}), "8/12"},
      {"EightTwelveBlankLines", TwelveBitLineWords(kBlankLines), "8/12"},
      {"EightTwelveSingleWord", TwelveBitLineWords({"Hi"}), "8/12"},
      {"RandomWords", RandomWords(3000, 7), "words"},
      {"FewRandomWords", RandomWords(20, 8), "words"},
      {"SmallIntegers", smallIntegers, "words"},
      {"IntegersOfWholeBlocks", roundIntegers, "words"},
      {"WholeNumberFloats",
       Floats(400, [](int i) { return static_cast<double>(i + 1); }), "words"},
      {"MeasuredFloats",
       Floats(400, [](int i) { return 100 * std::sin(i * 0.1) + 0.001 * i; }),
       "words"},
      {"NegativeFloats", Floats(400, [](int i) { return -0.5 * (i + 1); }),
       "words"},
      {"ZeroWords", zeros, "words"},
      {"RelocatableBinary", RelocatableBinary(), "words"},
      {"Empty", {}, "words"},
  };
}

class AutoTextTest : public testing::TestWithParam<AutoCase> {
 protected:
  // Runs action on a tape of the case's one file, FILE, in blocks of
  // wordsPerBlock words, with extra options.
  RunResult Run(const std::string& action,
                const std::vector<std::string>& extra,
                uint32_t wordsPerBlock = 511) {
    const std::string tape = dir_.File("tape.tap");
    EXPECT_TRUE(
        Labelled()
            .PermanentFile("FILE", "86120", GetParam().words, wordsPerBlock)
            .WriteTo(tape));
    std::vector<std::string> args = {"-a", action};
    args.insert(args.end(), extra.begin(), extra.end());
    args.push_back(tape);
    RunOptions options;
    options.cwd = dir_.File("work");
    return RunVormix(args, options);
  }

  // What -t SET gives for the set the case must get, or no -t for words.
  std::vector<std::string> RightSet() const {
    const std::string set = GetParam().set;
    if (set == "words") return {};
    return {"-t", set};
  }

  std::string CopyingLine() const {
    const std::string set = GetParam().set;
    return set == "words" ? "Copying FILE as words\n"
                          : "Copying FILE as " + set + " text\n";
  }

  void SetUp() override { ASSERT_TRUE(MakeDir(dir_.File("work"))); }

  ScratchDir dir_;
};

TEST_P(AutoTextTest, ListsTheSetItMustGet) {
  const AutoCase& c = GetParam();
  const RunResult run = Run("pflist", {"-v", "-t", "auto"});
  char line[128];
  std::snprintf(line, sizeof line, "%-40s 1986-04-30 %10zu words, %s\n", "FILE",
                c.words.size(), c.set);
  EXPECT_EQ(run.out, kListHeading + line);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.status, 0);
}

// The set chosen gives, byte for byte, what -t with that set gives; the
// blocks the file comes in change nothing.
TEST_P(AutoTextTest, CatWritesWhatTheSetChosenGives) {
  const RunResult right = Run("pfcat", RightSet());
  for (const uint32_t wordsPerBlock : {511u, 7u, 1u}) {
    SCOPED_TRACE(wordsPerBlock);
    const RunResult cat = Run("pfcat", {"-t", "auto"}, wordsPerBlock);
    EXPECT_TRUE(cat.out == right.out) << "the text differs";
    EXPECT_EQ(cat.err, kLoadHeading + CopyingLine() + kEoi);
    EXPECT_EQ(cat.status, 0);
  }
}

TEST_P(AutoTextTest, LoadRestoresWhatTheSetChosenGives) {
  Run("pfload", RightSet());
  const std::string right = ReadFile(dir_.File("work/FILE"));
  std::remove(dir_.File("work/FILE").c_str());
  const RunResult load = Run("pfload", {"-t", "auto"});
  EXPECT_EQ(load.out, kLoadHeading + CopyingLine() + kEoi);
  EXPECT_EQ(load.status, 0);
  EXPECT_TRUE(ReadFile(dir_.File("work/FILE")) == right)
      << "the restored file differs";
}

INSTANTIATE_TEST_SUITE_P(Files, AutoTextTest, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<AutoCase>& info) {
                           return info.param.label;
                         });

// Only the first words choose: text that turns into random words after
// them is still text, and random words before text keep the file words.
// Either way the whole file is written, once, in the set chosen.
TEST(AutoTextChoiceTest, TheFirstWordsChoose) {
  std::vector<std::string> lines;
  for (int i = 0; i < 2000; ++i)
    lines.push_back("      CALL STEP(" + std::to_string(i) + ")");
  const Words text = TextLineWords(lines);
  ASSERT_GT(text.size(), 4096u);
  Words textFirst = text;
  const Words random = RandomWords(3000, 9);
  textFirst.insert(textFirst.end(), random.begin(), random.end());
  Words randomFirst = random;
  randomFirst.insert(randomFirst.end(), text.begin(), text.end());
  ScratchDir dir;
  const std::string tape = dir.File("tape.tap");
  ASSERT_TRUE(Labelled()
                  .PermanentFile("TEXT", "86120", textFirst)
                  .PermanentFile("RANDOM", "86120", randomFirst)
                  .WriteTo(tape));
  const RunResult autoCat = RunVormix({"-a", "pfcat", "-t", "auto", tape});
  const RunResult text1 =
      RunVormix({"-a", "pfcat", "-t", "display", "-m", "TEXT", tape});
  const RunResult words2 = RunVormix({"-a", "pfcat", "-m", "RANDOM", tape});
  EXPECT_TRUE(autoCat.out == text1.out + words2.out) << "the data differ";
  EXPECT_EQ(autoCat.err, kLoadHeading + "Copying TEXT as display text\n" +
                             kEoi + "Copying RANDOM as words\n" + kEoi);
}

// The tape read from a pipe: the words held back while the set is chosen
// are the ones written; nothing is read twice.
TEST(AutoTextChoiceTest, ReadsATapeFromAPipe) {
  ScratchDir dir;
  // The pipe is made by sh, which a system with FIFOs has.
  if (!MakeFifo(dir.File("probe"))) GTEST_SKIP() << "no FIFO on this system";
  const std::string tape = dir.File("tape.tap");
  ASSERT_TRUE(
      Labelled()
          .PermanentFile("PROSE", "86120", SixTwelveLineWords(kMixedProse))
          .PermanentFile("WORDS", "86120", RandomWords(900, 3))
          .PermanentFile("SOURCE", "86120", TwelveBitLineWords(kMixedSource))
          .WriteTo(tape));
  std::string command = "cat '" + tape + "' |";
  for (const std::string& word :
       VormixCommand({"-a", "pfcat", "-t", "auto", "/dev/stdin"})) {
    command += " '" + word + "'";
  }
  command += " >'" + dir.File("piped") + "' 2>'" + dir.File("err") + "'";
  ASSERT_EQ(std::system(command.c_str()), 0);
  const RunResult file = RunVormix({"-a", "pfcat", "-t", "auto", tape});
  EXPECT_TRUE(ReadFile(dir.File("piped")) == file.out) << "the data differ";
  EXPECT_EQ(ReadFile(dir.File("err")), file.err);
  EXPECT_EQ(file.err, kLoadHeading + "Copying PROSE as 6/12 text\n" + kEoi +
                          "Copying WORDS as words\n" + kEoi +
                          "Copying SOURCE as 8/12 text\n" + kEoi);
}

}  // namespace
}  // namespace vormix
