// The worked examples of the README and the man page, read from the
// documents and run, so that what the documents show is what the program
// does.
//
// README.md: a fenced block opened with ```text. man/vormix.1: the lines
// between .EX and .EE, with the roff escapes \-, \(aq, \e, \& and the font
// changes undone. In either, a line that begins with "$ " is a shell
// command and the lines after it, up to the next command or the end of the
// block, are its exact standard output; a block without a command is
// prose and is not run. In the man page, a block after the comment line
// `.\" Example not checked: WHY` (for an example on a tape image that no
// command of the page makes) is not run either.
#ifndef VORMIX_TESTS_DOC_EXAMPLES_H_
#define VORMIX_TESTS_DOC_EXAMPLES_H_

#include <string>
#include <vector>

namespace vormix {

struct ExampleCommand {
  std::string command;                // without the "$ "
  std::vector<std::string> expected;  // its standard output, line by line
};

struct Example {
  int line = 0;  // of the block's opening line in its document, from 1
  std::vector<ExampleCommand> commands;
};

// The examples of a README (Markdown) and of a man page (roff) text.
std::vector<Example> ReadMarkdownExamples(const std::string& text);
std::vector<Example> ReadManPageExamples(const std::string& text);

// Runs the commands of example in order in one sh, in directory (which
// must exist and be given without symbolic links), after linking "build"
// there to build_dir and writing "sample.tap" with
// build/tools/make_sample_tape, as the set-up command does at the top of
// a checkout; nothing is put on the PATH. Compares each command's standard
// output with the expected lines, trailing blanks of each line aside.
// Returns an empty text when every command printed what the example
// shows, and the commands leave the shell in directory; otherwise a report
// that names each command that did not, with a unified diff of its output,
// where the shell was left, and what the shell wrote on standard error.
std::string RunExample(const Example& example, const std::string& directory,
                       const std::string& build_dir);

}  // namespace vormix

#endif  // VORMIX_TESTS_DOC_EXAMPLES_H_
