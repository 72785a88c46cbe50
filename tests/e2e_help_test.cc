// End-to-end tests of --help and --version, and of the version that the
// man page and the change logs carry.
#include <algorithm>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "app/vocabulary.h"
#include "gtest/gtest.h"
#include "tests/captured_output.h"
#include "tests/run_vormix.h"
#include "tools/tape_writer.h"

namespace vormix {
namespace {

const std::string kVersion = VORMIX_VERSION;
const std::string kSourceDir = VORMIX_SOURCE_DIR;

int LineCount(const std::string& text) {
  return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

TEST(HelpTest, PrintsTheUsageTextThenEveryAddedWord) {
  const RunResult usage = RunVormix({});
  ASSERT_EQ(usage.status, 1);
  ASSERT_EQ(LineCount(usage.out), 13);
  const RunResult help = RunVormix({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.err, "");
  ASSERT_EQ(help.out.compare(0, usage.out.size(), usage.out), 0) << help.out;
  const std::string added = help.out.substr(usage.out.size());
  for (const char* word :
       {" scan ", " pfcat ", " -p ", " -r ", " -t ", " -v ", " -C ", " -k ",
        " --help ", " --version ", " VORMIX_VECTOR_PATH="}) {
    EXPECT_NE(added.find(word), std::string::npos) << word << " in\n" << added;
  }
}

TEST(HelpTest, VersionIsTheProjectVersion) {
  const RunResult version = RunVormix({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.err, "");
  EXPECT_EQ(version.out, "vormix " + kVersion + "\n");
  // The build handed the project's version over whole, not empty.
  EXPECT_TRUE(
      std::regex_match(kVersion, std::regex("[0-9]+\\.[0-9]+\\.[0-9]+")))
      << kVersion;
}

// --help and --version are whole arguments where an option may stand;
// anywhere else the command line reads as it always has.
TEST(HelpTest, CountOnlyAsWholeArgumentsInPlaceOfAnOption) {
  ScratchDir dir;
  const std::string missing = dir.File("missing.tap");
  struct Case {
    std::vector<std::string> args;
    std::string out_begins;
    int status;
  };
  const Case cases[] = {
      {{"-a", "dumpraw", missing, "--version"}, "vormix " + kVersion + "\n", 0},
      {{"--help", "-a", "dumpraw", missing}, "Vormix: Reads", 0},
      {{"-a", "dumpraw", "--versions", missing}, "Cannot open " + missing, 2},
      {{"-a", "pflist", "-m", "--help", missing}, "Cannot open " + missing, 2},
      {{"-a", "--version", missing}, "Vormix: Reads", 1},
  };
  for (const Case& c : cases) {
    const RunResult run = RunVormix(c.args);
    EXPECT_EQ(run.status, c.status) << c.args[2];
    EXPECT_EQ(run.out.compare(0, c.out_begins.size(), c.out_begins), 0)
        << run.out;
  }
}

// The first line of text that begins with prefix, or "<none>".
std::string FirstLineThatBegins(const std::string& text,
                                const std::string& prefix) {
  for (size_t at = 0; at < text.size(); at = text.find('\n', at) + 1) {
    if (text.compare(at, prefix.size(), prefix) == 0) {
      return text.substr(at, text.find('\n', at) - at);
    }
    if (text.find('\n', at) == std::string::npos) break;
  }
  return "<none>";
}

// The options named in text: each word that begins with "-" or "--" after
// the start of a line, a blank, "[" or "`".
std::set<std::string> OptionsIn(const std::string& text) {
  std::set<std::string> options;
  const std::regex option("(^|[ \\[`])(--?[A-Za-z0-9]+)");
  for (std::sregex_iterator it(text.begin(), text.end(), option), end;
       it != end; ++it) {
    options.insert((*it)[2]);
  }
  return options;
}

// The lines of text from the first that begins with from (included) to the
// first after it that begins with to (left out).
std::string Lines(const std::string& text, const std::string& from,
                  const std::string& to) {
  std::string lines;
  bool in = false;
  for (size_t at = 0; at < text.size(); at = text.find('\n', at) + 1) {
    const std::string line = text.substr(at, text.find('\n', at) - at);
    if (in && line.compare(0, to.size(), to) == 0) break;
    in = in || line.compare(0, from.size(), from) == 0;
    if (in) lines += line + "\n";
    if (text.find('\n', at) == std::string::npos) break;
  }
  return lines;
}

// The man page's text with its escaped minus signs as plain ones.
std::string Unescaped(std::string text) {
  for (size_t at = 0; (at = text.find("\\-", at)) != std::string::npos;) {
    text.erase(at, 1);
  }
  return text;
}

// Every option of the command line's table, and no other, stands in the
// usage lines and "More options" of --help, the man page's synopsis and
// the README's option table.
TEST(HelpTest, TheDocumentsNameEveryOption) {
  std::set<std::string> table;
  for (const OptionWord& option : kOptions) table.insert(option.name);
  const std::string help = RunVormix({"--help"}).out;
  const std::string readme = ReadFile(kSourceDir + "/README.md");
  const std::string man = Unescaped(ReadFile(kSourceDir + "/man/vormix.1"));
  struct Case {
    const char* where;
    std::string text;
  };
  const Case cases[] = {
      {"--help's usage lines", Lines(help, "Usage:", "where") +
                                   Lines(help, "More options:", "Character")},
      {"the man page's synopsis", Lines(man, ".SH SYNOPSIS", ".SH DESCR")},
      {"the README's option table", Lines(readme, "| Option |", "Records")},
      {"the README's synopsis", Lines(readme, "vormix -a action", "```")},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(OptionsIn(c.text), table) << c.where << ":\n" << c.text;
  }
}

// The version stands in the man page's title line, at the top of NEWS.md
// and in the first entry of the Debian change log.
TEST(VersionTest, TheDocumentsNameTheProjectVersion) {
  struct Case {
    const char* file;
    const char* line_begins;
    std::string line_holds;
  };
  const Case cases[] = {
      {"man/vormix.1", ".TH ", "\"vormix " + kVersion + "\""},
      {"NEWS.md", "## ", kVersion},
      {"packaging/changelog", "vormix ", "vormix (" + kVersion + ")"},
  };
  for (const Case& c : cases) {
    const std::string line =
        FirstLineThatBegins(ReadFile(kSourceDir + "/" + c.file), c.line_begins);
    EXPECT_NE(line.find(c.line_holds), std::string::npos)
        << c.file << ": " << line;
  }
}

}  // namespace
}  // namespace vormix
