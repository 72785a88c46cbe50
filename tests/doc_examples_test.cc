// Runs the worked examples of README.md and man/vormix.1, twice each in
// the same directory, and checks the checker itself.
#include "tests/doc_examples.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "platform/system.h"
#include "tape/compression.h"
#include "tests/run_vormix.h"

namespace vormix {
namespace {

const std::string kSourceDir = VORMIX_SOURCE_DIR;
const std::string kBuildDir = VORMIX_BUILD_DIR;

// Every file and directory under dir, as paths relative to it (a
// directory's with a / at the end), leaving out the link to the build tree.
void ListTree(const std::string& dir, const std::string& prefix,
              std::set<std::string>* paths) {
  for (const std::string& name : ListDir(dir + "/" + prefix)) {
    const std::string path = prefix + name;
    if (path == "build") continue;
    const auto status = std::filesystem::symlink_status(
        std::filesystem::u8path(dir + "/" + path));
    if (std::filesystem::is_directory(status)) {
      paths->insert(path + "/");  // as .gitignore names a directory
      ListTree(dir, path + "/", paths);
    } else {
      paths->insert(path);
    }
  }
}

// path without symbolic links, as pwd gives it.
std::string RealPath(const std::string& path) {
  std::error_code error;
  const std::filesystem::path real =
      std::filesystem::canonical(std::filesystem::u8path(path), error);
  return error ? path : real.u8string();
}

bool InGitCheckout() {
  const std::string command =
      "git -C '" + kSourceDir + "' rev-parse >/dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

bool IgnoredByGit(const std::string& path) {
  const std::string command = "git -C '" + kSourceDir +
                              "' check-ignore -q --no-index -- '" + path + "'";
  return std::system(command.c_str()) == 0;
}

// True when this build reads every image that example compresses: an
// example that runs a format's own tool (gzip, xz, ...) shows what vormix
// prints with that format's library, which a build for another system
// may lack.
bool ReadsWhatItCompresses(const Example& example) {
  for (size_t i = 0; i < kCompressionFormatCount; ++i) {
    const CompressionFormat& format = kCompressionFormats[i];
    if (CanDecompress(format.compression)) continue;
    const std::regex tool(std::string("(^|[ |;&(])") + format.name + " ");
    for (const ExampleCommand& command : example.commands) {
      if (std::regex_search(command.command, tool)) return false;
    }
  }
  return true;
}

// Runs the examples in order in one fresh directory, as a reader pastes
// them at the top of a checkout, then all of them again: a command must
// not fail because it ran before, and none may leave the shell elsewhere.
// Returns what the runs left in the directory.
std::set<std::string> RunEveryExampleTwice(const std::vector<Example>& examples,
                                           const std::string& document) {
  EXPECT_FALSE(examples.empty()) << document << " shows no worked example";
  ScratchDir dir;
  const std::string top = RealPath(dir.path());
  for (const char* run : {"first", "second"}) {
    for (const Example& example : examples) {
      if (!ReadsWhatItCompresses(example)) {
        std::cout << document << ":" << example.line
                  << ": not run: this build lacks a compression library\n";
        continue;
      }
      const std::string report = RunExample(example, top, kBuildDir);
      EXPECT_TRUE(report.empty())
          << report << "in the example at " << document << ":" << example.line
          << ", " << run << " run";
    }
  }
  std::set<std::string> left;
  ListTree(dir.path(), "", &left);
  return left;
}

constexpr char kNoShell[] = "the examples are POSIX shell commands";

TEST(DocExamples, ReadmeExamplesPrintWhatTheyShow) {
  if (kOnWindows) GTEST_SKIP() << kNoShell;
  const std::string document = kSourceDir + "/README.md";
  const std::set<std::string> left =
      RunEveryExampleTwice(ReadMarkdownExamples(ReadFile(document)), document);
  if (!InGitCheckout())
    return;  // a tree without git has no .gitignore to check
  for (const std::string& path : left) {
    EXPECT_TRUE(IgnoredByGit(path))
        << "a README example leaves " << path << ", which .gitignore misses";
  }
}

TEST(DocExamples, ManPageExamplesPrintWhatTheyShow) {
  if (kOnWindows) GTEST_SKIP() << kNoShell;
  const std::string document = kSourceDir + "/man/vormix.1";
  RunEveryExampleTwice(ReadManPageExamples(ReadFile(document)), document);
}

// Only blocks with commands are read: a ```text block of the README, an
// .EX block of the man page with its escapes undone, unless marked.
TEST(DocExamples, ReadsTheBlocksThatHoldCommands) {
  struct Case {
    const char* name;
    std::vector<Example> (*read)(const std::string&);
    std::string text;
    int line;
    std::vector<ExampleCommand> commands;
  };
  const Case cases[] = {
      {"README",
       ReadMarkdownExamples,
       "Prose\n"
       "```sh\n$ not run\n```\n"
       "```text\nvormix -a action tapfile\n```\n"
       "```text\n"
       "$ printf 'a  \\nb\\n'\na\nb\n"
       "$ true\n"
       "```\n",
       8,
       {{"printf 'a  \\nb\\n'", {"a", "b"}}, {"true", {}}}},
      {"man page",
       ReadManPageExamples,
       ".EX\nvormix \\-a pflist x.tap\n.EE\n"
       ".\\\" Example not checked: no command makes odd.tap\n"
       ".EX\n$ vormix \\-a pfload odd.tap\n.EE\n"
       ".RS\n.EX\n"
       "$ echo \\(aq\\e\\fIa\\fP\\&.\\(aq \\-n\n"
       "\\ea.\n"
       ".EE\n",
       9,
       {{"echo '\\a.' -n", {"\\a."}}}},
  };
  for (const Case& c : cases) {
    const std::vector<Example> examples = c.read(c.text);
    ASSERT_EQ(examples.size(), 1u) << c.name;
    EXPECT_EQ(examples[0].line, c.line) << c.name;
    ASSERT_EQ(examples[0].commands.size(), c.commands.size()) << c.name;
    for (size_t i = 0; i < c.commands.size(); ++i) {
      EXPECT_EQ(examples[0].commands[i].command, c.commands[i].command);
      EXPECT_EQ(examples[0].commands[i].expected, c.commands[i].expected);
    }
  }
}

TEST(DocExamples, PassesOnlyWhatTheCommandsPrint) {
  if (kOnWindows) GTEST_SKIP() << kNoShell;
  struct Case {
    const char* name;
    const char* block;
    std::vector<std::string> report_holds;  // empty: the example passes
  };
  const Case cases[] = {
      {"trailing blanks aside",
       "$ printf 'a  \\n'\na\n$ (cd / && pwd)\n/\n",
       {}},
      {"a status shown", "$ false\n$ echo $?\n1\n", {}},
      {"the sample tape and the build tree",
       "$ build/vormix -a pflist -m 'T*' sample.tap | tail -n 1 | cut -c1-6\n"
       "TABLES\n"
       "$ test -x build/vormix && echo yes\nyes\n",
       {}},
      {"a line that differs",
       "$ printf 'a\\nb\\nc\\n'\na\nB\nc\n",
       {"$ printf 'a\\nb\\nc\\n'\n", "--- expected", "+++ actual", "-B\n",
        "+b\n", " c\n"}},
      {"a line too many", "$ echo a\na\n\n", {"-\n"}},
      {"a failure not shown",
       "$ false\n",
       {"$ false\nfailed with exit status 1"}},
      {"a cd that stays", "$ cd /\n", {"the commands leave the shell in /\n"}},
  };
  for (const Case& c : cases) {
    const std::vector<Example> examples =
        ReadMarkdownExamples(std::string("```text\n") + c.block + "```\n");
    ASSERT_EQ(examples.size(), 1u) << c.name;
    ScratchDir dir;
    const std::string report =
        RunExample(examples[0], RealPath(dir.path()), kBuildDir);
    if (c.report_holds.empty()) {
      EXPECT_TRUE(report.empty()) << c.name << ":\n" << report;
    }
    for (const std::string& part : c.report_holds) {
      EXPECT_NE(report.find(part), std::string::npos)
          << c.name << ": " << part << " is not in\n"
          << report;
    }
  }
}

}  // namespace
}  // namespace vormix
