/*
 * Runs ParseCommandLine and ParseCount over tables of inputs and compares each result with the
 * expected settings. Three suites share the Parse helper, which builds an argument vector as main
 * would get it: one for the action, counts, mask and path, one for the added flags and values, and
 * one for the container. Each test starts from a fresh Settings, so a row also shows which
 * defaults its command line leaves alone. A last suite gives ParseCount text directly, mostly to
 * try its stopping points and the ends of the 32-bit range.
 */
#include "app/command_line.h"

#include <cstdint>
#include <string>
#include <vector>

#include "gtest/gtest.h"

namespace vormix {
namespace {

struct ParseCase {
  // May be empty, for a command line with nothing after the program's name. The pointers
  // themselves matter, since the test looks for them again in the settings.
  std::vector<const char*> args;  // after argument 0
  // True for kRun alone. A false row doesn't say which other Request came back; the two suites
  // below compare it exactly.
  bool complete;                  // what ParseCommandLine gives
  // Checked for incomplete lines as well: in "x.tap -a dumpraw -a" the last -a has no value, yet
  // the action read before it stays.
  Action action;
  // The last -s counts, so "-s 5 -s 7" gives 7. A value without digits gives 0: in "-s x.tap -a
  // dumpraw" the path is used up as the count, and the line ends without a tape path.
  int32_t skip;
  // Negative counts come through unchanged, as "-n -4" shows; parsing limits them only to the
  // 32-bit range.
  int32_t dump;
  // The mask takes whatever follows it, so "-m -a x.tap" gives the mask "-a" and leaves the line
  // without an action. A closing "-m" puts back nullptr.
  const char* mask;     // nullptr: none
  // The last path given. An empty string is a path too and differs from nullptr, which means that
  // no argument was taken as one.
  const char* tapfile;  // nullptr: none
};

// Repeats the default of Settings::nrecs_to_dump as a number of its own, so a change of that
// default makes these rows fail until it is changed here too.
constexpr int32_t kDefaultDump = 999999999;

// The command line of args (after argument 0), as a case's name.
void PrintCommandLine(const std::vector<const char*>& args, std::ostream* os) {
  *os << "vormix";
  // Converting to std::string makes GoogleTest print the quoted characters without the pointer's
  // address. The quotes also make an empty argument visible, as in vormix "-t" "".
  for (const char* arg : args)
    *os << ' ' << testing::PrintToString(std::string(arg));
}

// ParseCommandLine of "vormix" and args.
auto Parse(const std::vector<const char*>& args, Settings* settings) {
  std::vector<const char*> argv = {"vormix"};
  argv.insert(argv.end(), args.begin(), args.end());
  // A real argument vector ends in a null pointer that argc doesn't count. For {"-a"} the vector
  // has three elements and argc is 2, so the parser has to see that -a is the last argument.
  argv.push_back(nullptr);
  return ParseCommandLine(static_cast<int>(argv.size()) - 1, argv.data(),
                          settings);
}

// GoogleTest finds this overload through the namespace of ParseCase and prints a failing row as
// its command line; otherwise it would show the raw bytes of the struct.
void PrintTo(const ParseCase& c, std::ostream* os) {
  PrintCommandLine(c.args, os);
}

std::string Text(const char* value) { return value ? value : "<none>"; }

class ParseCommandLineTest : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseCommandLineTest, FillsTheSettings) {
  const ParseCase& c = GetParam();
  // Built anew for each row, because ParseCommandLine writes only what the arguments name and
  // resets nothing.
  Settings settings;
  EXPECT_EQ(Parse(c.args, &settings) == Request::kRun, c.complete);
  EXPECT_EQ(settings.action, c.action);
  EXPECT_EQ(settings.nrecs_to_skip, c.skip);
  EXPECT_EQ(settings.nrecs_to_dump, c.dump);
  EXPECT_EQ(Text(settings.mask), Text(c.mask));
  EXPECT_EQ(Text(settings.tapfile), Text(c.tapfile));
  // The settings point at the arguments; nothing is copied.
  for (const char* setting : {settings.mask, settings.tapfile}) {
    // Nothing to look for when the command line gave no such value.
    if (setting == nullptr) continue;
    bool inVector = false;
    // Compares pointers, not characters: a setting that held equal text in another buffer would
    // fail here. This is the rule that lets Settings hold bare pointers, and it means that the
    // arguments have to outlive the settings.
    for (const char* arg : c.args) inVector = inVector || arg == setting;
    EXPECT_TRUE(inVector) << setting;
  }
}

const Action kRaw = Action::kDumpRaw;
const Action kNone = Action::kNone;

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Arguments, ParseCommandLineTest,
    testing::Values(
        ParseCase{{}, false, kNone, 0, kDefaultDump, nullptr, nullptr},
        ParseCase{{"-a", "dumpraw"}, false, kRaw, 0, kDefaultDump, nullptr, nullptr},
        ParseCase{{"x.tap"}, false, kNone, 0, kDefaultDump, nullptr, "x.tap"},
        ParseCase{{"-a", "DUMPRAW", "x.tap"}, false, kNone, 0, kDefaultDump,
                  nullptr, "x.tap"},
        ParseCase{{"-a", "dumprawx", "x.tap"}, false, kNone, 0, kDefaultDump,
                  nullptr, "x.tap"},
        ParseCase{{"-a", "pflis", "x.tap"}, false, kNone, 0, kDefaultDump,
                  nullptr, "x.tap"},
        ParseCase{{"-a", "dumpraw", "-a", "other", "x.tap"}, true, kRaw, 0,
                  kDefaultDump, nullptr, "x.tap"},
        ParseCase{{"-a", "pflist", "-a", "pfload", "x.tap"}, true,
                  Action::kLoadFiles, 0, kDefaultDump, nullptr, "x.tap"},
        ParseCase{{"-m", "P*", "-a", "pfcat", "x.tap"}, true, Action::kCatFiles,
                  0, kDefaultDump, "P*", "x.tap"},
        ParseCase{{"-a", "PFCAT", "x.tap"}, false, kNone, 0, kDefaultDump,
                  nullptr, "x.tap"},
        ParseCase{{"a.tap", "b.tap", "-a", "dumpaf"}, true,
                  Action::kDumpAsciiFancy, 0, kDefaultDump, nullptr, "b.tap"},
        ParseCase{{"-x", "x.tap", "-a", "dumpraw"}, true, kRaw, 0, kDefaultDump,
                  nullptr, "x.tap"},
        // -A is no option: the action word after it becomes the tape path,
        // until a later path takes its place.
        ParseCase{{"-A", "dumpraw", "x.tap"}, false, kNone, 0, kDefaultDump,
                  nullptr, "x.tap"},
        ParseCase{{"-ab", "-", "x.tap", "-a", "dumpraw"}, true, kRaw, 0,
                  kDefaultDump, nullptr, "x.tap"},
        ParseCase{{"", "-a", "dumpraw"}, true, kRaw, 0, kDefaultDump, nullptr, ""},
        ParseCase{{"-s", "3", "-n", "2", "-a", "dumpraw", "x"}, true, kRaw, 3, 2,
                  nullptr, "x"},
        ParseCase{{"-s", "5", "-s", "7", "-n", "1", "-n", "-4", "x", "-a", "dumpaf"},
                  true, Action::kDumpAsciiFancy, 7, -4, nullptr, "x"},
        ParseCase{{"-m", "A*", "x.tap", "-a", "pflist"}, true, Action::kListFiles,
                  0, kDefaultDump, "A*", "x.tap"},
        ParseCase{{"x.tap", "-a", "pflist", "-m"}, true, Action::kListFiles, 0,
                  kDefaultDump, nullptr, "x.tap"},
        ParseCase{{"-m", "A*", "x.tap", "-a", "pflist", "-m"}, true,
                  Action::kListFiles, 0, kDefaultDump, nullptr, "x.tap"},
        ParseCase{{"x.tap", "-a", "scan"}, true, Action::kScan, 0, kDefaultDump,
                  nullptr, "x.tap"},
        ParseCase{{"-a", "SCAN", "x.tap"}, false, kNone, 0, kDefaultDump,
                  nullptr, "x.tap"},
        ParseCase{{"-m", "-a", "x.tap"}, false, kNone, 0, kDefaultDump, "-a", "x.tap"},
        ParseCase{{"-a", "-s", "x.tap"}, false, kNone, 0, kDefaultDump, nullptr,
                  "x.tap"},
        ParseCase{{"-a", "dumpraw", "-a", "-s", "x.tap"}, true, kRaw, 0,
                  kDefaultDump, nullptr, "x.tap"},
        ParseCase{{"-s", "x.tap", "-a", "dumpraw"}, false, kRaw, 0, kDefaultDump,
                  nullptr, nullptr},
        // An option without its value at the end: the command line is
        // incomplete, whatever came before.
        ParseCase{{"x.tap", "-a", "dumpraw", "-a"}, false, kRaw, 0, kDefaultDump,
                  nullptr, "x.tap"},
        ParseCase{{"x.tap", "-a", "dumpraw", "-s"}, false, kRaw, 0, kDefaultDump,
                  nullptr, "x.tap"},
        ParseCase{{"x.tap", "-a", "dumpraw", "-n"}, false, kRaw, 0, kDefaultDump,
                  nullptr, "x.tap"},
        ParseCase{{"-a"}, false, kNone, 0, kDefaultDump, nullptr, nullptr},
        ParseCase{{"-s", "99999999999", "-n", "-99999999999", "-a", "dumpraw", "x"},
                  true, kRaw, INT32_MAX, INT32_MIN, nullptr, "x"}));
// clang-format on

// The options that Vormix adds: each sets its own setting, may stand
// anywhere, and leaves the settings of the original command line alone.
struct AddedOptionCase {
  std::vector<const char*> args;  // after argument 0
  // Compared exactly, so these rows tell kUsage, kBadCharset, kHelp and kVersion apart.
  Request request;
  // Stays false in "-C -p -a pfload x", where -p is the value of -C and never reaches the option
  // lookup.
  bool padded;
  // Option names are matched by case: "-P -R -V -K" are unknown words, so the four flags keep
  // their defaults and the line still runs.
  bool recover;
  // The last -t wins, so "-t display -t 8/12" gives kEightTwelve. Rows with a bad or missing value
  // expect kNone.
  Charset charset;
  bool verify;
  const char* directory;  // nullptr: none
  bool keep;
  // Shows where the reading stopped. With "-t DISPLAY -a pfload x" it ends at -t, before the path,
  // so this is nullptr; with "-a pfload x -t" the path was already taken.
  const char* tapfile;  // nullptr: none
};

void PrintTo(const AddedOptionCase& c, std::ostream* os) {
  PrintCommandLine(c.args, os);
}

class AddedOptionTest : public testing::TestWithParam<AddedOptionCase> {};

// Every row checks all the settings in the struct, not just the one its option sets, so an option
// that disturbs another one fails here.
TEST_P(AddedOptionTest, FillsItsSetting) {
  const AddedOptionCase& c = GetParam();
  Settings settings;
  EXPECT_EQ(Parse(c.args, &settings), c.request);
  EXPECT_EQ(settings.padded, c.padded);
  EXPECT_EQ(settings.recover, c.recover);
  EXPECT_EQ(settings.charset, c.charset);
  EXPECT_EQ(settings.verify, c.verify);
  EXPECT_EQ(Text(settings.directory), Text(c.directory));
  EXPECT_EQ(settings.keep, c.keep);
  EXPECT_EQ(Text(settings.tapfile), Text(c.tapfile));
}

const Request kRun = Request::kRun;
const Charset kNoText = Charset::kNone;

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Arguments, AddedOptionTest,
    testing::Values(
        AddedOptionCase{{"-p", "x", "-a", "dumpraw"}, kRun, true, false, kNoText, false, nullptr, false, "x"},
        AddedOptionCase{{"x", "-r", "-a", "dumpraw", "-p"}, kRun, true, true, kNoText, false, nullptr, false, "x"},
        AddedOptionCase{{"-t", "display", "-a", "pfload", "x"}, kRun, false, false, Charset::kDisplay, false, nullptr, false, "x"},
        AddedOptionCase{{"-t", "display63", "-a", "pfload", "x"}, kRun, false, false, Charset::kDisplay63, false, nullptr, false, "x"},
        AddedOptionCase{{"-a", "pfload", "x", "-t", "6/12"}, kRun, false, false, Charset::kSixTwelve, false, nullptr, false, "x"},
        AddedOptionCase{{"-t", "display", "-t", "8/12", "-a", "pfload", "x"}, kRun, false, false, Charset::kEightTwelve, false, nullptr, false, "x"},
        // A value that names no character set, or none at all.
        AddedOptionCase{{"-t", "DISPLAY", "-a", "pfload", "x"}, Request::kBadCharset, false, false, kNoText, false, nullptr, false, nullptr},
        AddedOptionCase{{"-t", "", "-a", "pfload", "x"}, Request::kBadCharset, false, false, kNoText, false, nullptr, false, nullptr},
        AddedOptionCase{{"-a", "pfload", "x", "-t"}, Request::kBadCharset, false, false, kNoText, false, nullptr, false, "x"},
        AddedOptionCase{{"-v", "-a", "pflist", "x"}, kRun, false, false, kNoText, true, nullptr, false, "x"},
        AddedOptionCase{{"-C", "out", "-k", "-a", "pfload", "x"}, kRun, false, false, kNoText, false, "out", true, "x"},
        // The value of -C is the next argument whatever it looks like.
        AddedOptionCase{{"-C", "-p", "-a", "pfload", "x"}, kRun, false, false, kNoText, false, "-p", false, "x"},
        AddedOptionCase{{"-a", "pfload", "x", "-C"}, Request::kUsage, false, false, kNoText, false, nullptr, false, "x"},
        // --help and --version only as whole arguments where an option may
        // stand; anywhere there they win over a complete or broken line.
        AddedOptionCase{{"--help"}, Request::kHelp, false, false, kNoText, false, nullptr, false, nullptr},
        AddedOptionCase{{"-a", "dumpraw", "x", "--version"}, Request::kVersion, false, false, kNoText, false, nullptr, false, "x"},
        AddedOptionCase{{"--help", "-a"}, Request::kHelp, false, false, kNoText, false, nullptr, false, nullptr},
        AddedOptionCase{{"-m", "--help", "-a", "pflist", "x"}, kRun, false, false, kNoText, false, nullptr, false, "x"},
        AddedOptionCase{{"--helpme", "-a", "pflist", "x"}, kRun, false, false, kNoText, false, nullptr, false, "x"},
        AddedOptionCase{{"-P", "-R", "-V", "-K", "-a", "pflist", "x"}, kRun, false, false, kNoText, false, nullptr, false, "x"}));
// clang-format on

// -f and -7: the container, "auto", and -7 (which p7b implies).
struct FormatCase {
  std::vector<const char*> args;  // after argument 0
  // A wrong word and a missing one both expect kBadFormat, which is reported ahead of a missing
  // action or path because the reading ends at the -f.
  Request request;
  // In the kBadFormat rows this is the default kTap, since no valid -f came before the bad one.
  Container container;
  // Follows the last valid -f: "-f auto -f tpc" ends false, and "-f tpc -f auto" ends true with
  // kTpc still in container.
  bool automatic;
  // True after -7 with any container, and after "-f p7b" without -7, because naming that container
  // sets the flag as well.
  bool sevenTrack;
};

void PrintTo(const FormatCase& c, std::ostream* os) {
  PrintCommandLine(c.args, os);
}

class FormatOptionTest : public testing::TestWithParam<FormatCase> {};

TEST_P(FormatOptionTest, FillsTheContainer) {
  const FormatCase& c = GetParam();
  Settings settings;
  // The Request comes first, but the settings are compared even when it is an error, to fix what a
  // rejected -f leaves behind.
  EXPECT_EQ(Parse(c.args, &settings), c.request);
  EXPECT_EQ(settings.container, c.container);
  EXPECT_EQ(settings.auto_container, c.automatic);
  EXPECT_EQ(settings.seven_track, c.sevenTrack);
}

const Container kTap = Container::kTap;

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Arguments, FormatOptionTest,
    testing::Values(
        FormatCase{{"-a", "scan", "x"}, kRun, kTap, false, false},
        FormatCase{{"-f", "tap", "-a", "scan", "x"}, kRun, kTap, false, false},
        FormatCase{{"-f", "tap-be", "-a", "scan", "x"}, kRun, Container::kTapBigEndian, false, false},
        FormatCase{{"-a", "scan", "-f", "tpc", "x"}, kRun, Container::kTpc, false, false},
        FormatCase{{"-a", "scan", "x", "-f", "aws", "-7"}, kRun, Container::kAws, false, true},
        FormatCase{{"-f", "p7b", "-a", "scan", "x"}, kRun, Container::kP7b, false, true},
        FormatCase{{"-7", "-a", "scan", "x"}, kRun, kTap, false, true},
        // The later -f wins; auto keeps the container named before it.
        FormatCase{{"-f", "auto", "-f", "tpc", "-a", "scan", "x"}, kRun, Container::kTpc, false, false},
        FormatCase{{"-f", "tpc", "-f", "auto", "-a", "scan", "x"}, kRun, Container::kTpc, true, false},
        // A word that names no container, or none at all.
        FormatCase{{"-f", "TAP", "-a", "scan", "x"}, Request::kBadFormat, kTap, false, false},
        FormatCase{{"-f", "", "-a", "scan", "x"}, Request::kBadFormat, kTap, false, false},
        FormatCase{{"-a", "scan", "x", "-f"}, Request::kBadFormat, kTap, false, false}));
// clang-format on

struct CountCase {
  const char* text;
  // What atoi would give wherever that fits in 32 bits, and otherwise the nearer end of the range.
  int32_t value;
};

// Prints the text quoted and with escapes, so rows made of tabs and newlines can be read in a
// failure.
void PrintTo(const CountCase& c, std::ostream* os) {
  *os << testing::PrintToString(std::string(c.text));
}

class ParseCountTest : public testing::TestWithParam<CountCase> {};

TEST_P(ParseCountTest, ConvertsLikeAtoiAndSaturates) {
  EXPECT_EQ(ParseCount(GetParam().text), GetParam().value);
}

// The rows go from plain numbers to the stopping rules and then to both ends of the range. "
// +12abc" skips two blanks, takes the sign and stops at "a" with 12, while "- 3" gives 0 because a
// blank after the sign is no digit. The row with many leading zeros shows that the value is
// limited, not the number of digits. 2147483647 and -2147483648 are the last values that come
// through exactly; one step further saturates.
INSTANTIATE_TEST_SUITE_P(
    Numbers, ParseCountTest,
    testing::Values(CountCase{"0", 0}, CountCase{"12", 12}, CountCase{"-3", -3},
                    CountCase{"  +12abc", 12}, CountCase{"\t\n\v\f\r 7", 7},
                    CountCase{"abc", 0}, CountCase{"", 0}, CountCase{"+", 0},
                    CountCase{"-", 0}, CountCase{"+-3", 0}, CountCase{"- 3", 0},
                    CountCase{"12 34", 12}, CountCase{"0x1F", 0},
                    CountCase{"000000000000000000042", 42},
                    CountCase{"2147483647", INT32_MAX},
                    CountCase{"2147483648", INT32_MAX},
                    CountCase{"99999999999", INT32_MAX},
                    CountCase{"99999999999999999999999999999", INT32_MAX},
                    CountCase{"-2147483647", -INT32_MAX},
                    CountCase{"-2147483648", INT32_MIN},
                    CountCase{"-2147483649", INT32_MIN},
                    CountCase{"-99999999999", INT32_MIN},
                    CountCase{"-99999999999999999999999999999", INT32_MIN}));

}  // namespace
}  // namespace vormix
