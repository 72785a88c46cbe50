#include "tests/doc_examples.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "tests/run_vormix.h"

namespace vormix {
namespace {

const char kPrompt[] = "$ ";

bool StartsWith(const std::string& text, const std::string& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Adds one line of a block to example: a command, or a line of the output
// of the command before it. Lines before the first command are prose.
void AddBlockLine(const std::string& line, Example* example) {
  if (StartsWith(line, kPrompt)) {
    example->commands.push_back({line.substr(sizeof kPrompt - 1), {}});
  } else if (!example->commands.empty()) {
    example->commands.back().expected.push_back(line);
  }
}

void ReplaceAll(std::string* text, const std::string& from,
                const std::string& to) {
  for (size_t at = text->find(from); at != std::string::npos;
       at = text->find(from, at + to.size())) {
    text->replace(at, from.size(), to);
  }
}

// A line of a roff .EX block as the reader sees it. "\e" goes last, so
// that the backslash it leaves starts no other escape.
std::string UndoRoffEscapes(std::string line) {
  for (const char* font : {"\\fB", "\\fI", "\\fR", "\\fP"}) {
    ReplaceAll(&line, font, "");
  }
  ReplaceAll(&line, "\\-", "-");
  ReplaceAll(&line, "\\(aq", "'");
  ReplaceAll(&line, "\\&", "");
  ReplaceAll(&line, "\\e", "\\");
  return line;
}

std::string TrimTrailingBlanksOfLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) {
    text.append(line, 0, line.find_last_not_of(" \t") + 1);
    text += '\n';
  }
  return text;
}

std::string ShellQuote(const std::string& text) {
  std::string quoted = "'";
  for (char c : text)
    quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

void WriteText(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// What diff -u says of two texts, written to files beside each other.
std::string Diff(const std::string& expected, const std::string& actual,
                 const std::string& stem) {
  WriteText(stem + ".expected", expected);
  WriteText(stem + ".actual", actual);
  std::string command = "diff -u --label expected --label actual " +
                        ShellQuote(stem + ".expected") + " " +
                        ShellQuote(stem + ".actual");
  std::string diff;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char chunk[4096];
    for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;) {
      diff.append(chunk, n);
    }
    pclose(pipe);
  }
  return diff;
}

}  // namespace

std::vector<Example> ReadMarkdownExamples(const std::string& text) {
  std::vector<Example> examples;
  bool in_block = false;
  int number = 0;
  Example example;
  for (const std::string& line : SplitLines(text)) {
    ++number;
    if (!in_block && line == "```text") {
      in_block = true;
      example = Example{number, {}};
    } else if (in_block && StartsWith(line, "```")) {
      in_block = false;
      if (!example.commands.empty()) examples.push_back(example);
    } else if (in_block) {
      AddBlockLine(line, &example);
    }
  }
  return examples;
}

std::vector<Example> ReadManPageExamples(const std::string& text) {
  std::vector<Example> examples;
  bool in_block = false;
  bool not_checked = false;
  int number = 0;
  Example example;
  for (const std::string& line : SplitLines(text)) {
    ++number;
    if (!in_block && StartsWith(line, ".\\\" Example not checked")) {
      not_checked = true;
    } else if (!in_block && StartsWith(line, ".EX")) {
      in_block = true;
      example = Example{number, {}};
    } else if (in_block && StartsWith(line, ".EE")) {
      in_block = false;
      if (!example.commands.empty() && !not_checked) {
        examples.push_back(example);
      }
      not_checked = false;
    } else if (in_block) {
      AddBlockLine(UndoRoffEscapes(line), &example);
    }
  }
  return examples;
}

// The shell commands that make build in the current directory the build
// tree's programs as the examples run them: a link to build_dir, or where
// the programs need an emulator, scripts that run them through it.
std::string BuildTree(const std::string& build_dir) {
  const std::vector<std::string> emulator = EmulatorCommand();
  if (emulator.empty()) return "ln -sfn " + ShellQuote(build_dir) + " build\n";
  std::string through;
  for (const std::string& word : emulator) through += ShellQuote(word) + " ";
  std::string commands = "mkdir -p build/tools\n";
  for (const char* program : {"vormix", "tools/make_sample_tape"}) {
    const std::string script = std::string("build/") + program;
    commands += "printf '#!/bin/sh\\nexec %s \"$@\"\\n' " +
                ShellQuote(through + ShellQuote(build_dir + "/" + program)) +
                " >" + script + " && chmod +x " + script + "\n";
  }
  return commands;
}

std::string RunExample(const Example& example, const std::string& directory,
                       const std::string& build_dir) {
  ScratchDir own;  // the script, and what each command printed
  std::string script = "cd " + ShellQuote(directory) + " || exit 126\n" +
                       BuildTree(build_dir) +
                       "build/tools/make_sample_tape sample.tap || exit 126\n";
  for (size_t i = 0; i < example.commands.size(); ++i) {
    // A group, not a subshell, so that a cd holds for the next command;
    // the status is kept for the check and given back to a next "echo $?".
    const std::string stem = ShellQuote(own.File(std::to_string(i)));
    script += "{\n" + example.commands[i].command + "\n} >" + stem +
              "\nstatus=$?; echo $status >" + stem +
              ".status; (exit $status)\n";
  }
  // Where the commands leave the shell, for the next example.
  script += "pwd >" + ShellQuote(own.File("cwd")) + "\n";
  WriteText(own.File("script"), script);
  const std::string run = "sh " + ShellQuote(own.File("script")) +
                          " </dev/null 2>" + ShellQuote(own.File("stderr"));
  const int shell_status = std::system(run.c_str());

  std::string report;
  for (size_t i = 0; i < example.commands.size(); ++i) {
    const ExampleCommand& command = example.commands[i];
    const std::string stem = own.File(std::to_string(i));
    const std::string expected = TrimTrailingBlanksOfLines(command.expected);
    const std::string actual =
        TrimTrailingBlanksOfLines(SplitLines(ReadFile(stem)));
    // A command may fail only where the next one shows its status.
    const bool status_shown =
        i + 1 < example.commands.size() &&
        StartsWith(example.commands[i + 1].command, "echo $?");
    const std::string status = ReadFile(stem + ".status");
    if (expected != actual) {
      report += "$ " + command.command + "\n" + Diff(expected, actual, stem);
    } else if (status != "0\n" && !status_shown) {
      report += "$ " + command.command + "\nfailed with exit status " + status;
    }
  }
  const std::string cwd = ReadFile(own.File("cwd"));
  if (cwd != directory + "\n") {
    report += "the commands leave the shell in " + cwd;
  }
  if (!report.empty() || shell_status != 0) {
    report += "(sh ended with status " + std::to_string(shell_status) +
              "; its standard error:)\n" + ReadFile(own.File("stderr"));
  }
  return report;
}

}  // namespace vormix
