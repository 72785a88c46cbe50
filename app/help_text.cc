#include "app/help_text.h"

#include <algorithm>
#include <cstring>

#include "app/vocabulary.h"
#include "base/vector_paths.h"
#include "pfdump/charset.h"
#include "tape/container.h"

namespace vormix {
namespace {

const char kUsage[] =
    "Vormix: Reads .tap format file and dumps it in 60-bit chunks.\n"
    "Usage: Vormix -a action [-s nrecs_to_skip] [-n nrecs_to_dump] \n"
    "   [-m mask] tapfile\n"
    "where action is:\n"
    "  dumpraw  to display an uninterpreted dump of the .tap file.\n"
    "  dumpaf   to display the tape as ASCII Fancy.\n"
    "  pfload   to restore to PC disk the PFs matching pfmask,\n"
    "           treating the tape as an OZR PFDUMP tape.  Files are\n"
    "           restored to the current directory.  Spaces\n"
    "           are replaced with _.\n"
    "  pflist   to list the contents of the tape to stdout,\n"
    "           treating the tape as an OZR PFDUMP tape.\n"
    "mask   is a DOS-style filename wildcard.\n";

constexpr size_t kLineWidth = 79;

// One entry of a help list: "  TERM" padded to column indent, then text,
// its words wrapped at kLineWidth onto lines that begin at column indent.
void WriteEntry(const std::string& term, const std::string& text, size_t indent,
                Output& out) {
  std::string line = "  " + term;
  // The column is filled with spaces, and a term that reaches it still gets one space after it.
  // With indent 14, "  --version" has 11 characters and gets three spaces.
  line.resize(std::max(line.size() + 1, indent), ' ');
  bool lineHasWord = false;
  size_t start = 0;
  while (start < text.size()) {
    // At the last word find gives npos, which min turns into the end of the text; start then
    // passes the end and the loop stops.
    const size_t end = std::min(text.find(' ', start), text.size());
    const size_t length = end - start;
    // The newline is not counted, so a line may hold exactly 79 characters: after 70, a word of 8
    // still fits (70 + 1 + 8) and one of 9 wraps. A line's first word is put down whatever its
    // length, so words are never split.
    if (lineHasWord && line.size() + 1 + length > kLineWidth) {
      line += '\n';
      out.Write(line.data(), line.size());
      line.assign(indent, ' ');
    } else if (lineHasWord) {
      line += ' ';
    }
    line.append(text, start, length);
    lineHasWord = true;
    start = end + 1;
  }
  line += '\n';
  out.Write(line.data(), line.size());
}

void WriteHeading(const char* heading, Output& out) {
  out.Write(heading, std::strlen(heading));
}

// "pfload, pfcat: " for an option that only those actions use; empty for
// one that every action uses.
std::string UsersOf(const OptionWord& option) {
  std::string users;
  // The comparison is with all 32 bits, not with the bits of the known actions. The names come in
  // the order of kActions: "--json" gives "pflist, pfload, scan, pfcat: ".
  if (option.used_by == kEveryAction) return users;
  for (const ActionWord& action : kActions) {
    if ((option.used_by & ActionBit(action.action)) == 0) continue;
    if (!users.empty()) users += ", ";
    users += action.name;
  }
  return users + ": ";
}

// " tap (the default), ... or p7b (7-track frames, one a byte; implies
// -7); auto takes ...": each container's row, for the help of "-f".
std::string ContainersHelp() {
  std::string help;
  const size_t count = sizeof kContainers / sizeof kContainers[0];
  for (size_t i = 0; i < count; ++i) {
    const ContainerRow& row = kContainers[i];
    help += i == 0 ? " " : i + 1 < count ? ", " : " or ";
    help.append(row.name).append(" (").append(row.help);
    if (row.seven_track) help += "; implies -7";
    help += ")";
  }
  return help + "; " + kAutoFormat + " " + kAutoFormatHelp;
}

}  // namespace

// The size of the array counts its closing null byte, which must not be written.
void WriteUsage(Output& out) { out.Write(kUsage, sizeof kUsage - 1); }

void WriteHelp(Output& out) {
  WriteUsage(out);
  WriteHeading("\nMore actions:\n", out);
  for (const ActionWord& action : kActions) {
    if (action.help != nullptr) WriteEntry(action.name, action.help, 11, out);
  }
  WriteHeading("More options:\n", out);
  for (const OptionWord& option : kOptions) {
    if (option.help == nullptr) continue;
    std::string term = option.name;
    if (option.value != nullptr) term.append(" ").append(option.value);
    std::string help = UsersOf(option) + option.help;
    if (option.completes == ValueWords::kFormats) help += ContainersHelp();
    WriteEntry(term, help, 14, out);
  }
  WriteHeading("Character sets of -t:\n", out);
  for (const CharsetWord& charset : kCharsets) {
    WriteEntry(charset.name, charset.help, 14, out);
  }
  WriteHeading("Environment:\n", out);
  WriteEntry(
      "VORMIX_VECTOR_PATH=paths",
      "run no vector path wider than paths, one of: " + VectorPathsChoices() +
          " (for a test or a bug report); unset, each loop takes the "
          "widest that the processor has.",
      14, out);
}

std::string FormatChoices() {
  std::string choices;
  for (const ContainerRow& container : kContainers) {
    choices += container.name;
    choices += ", ";
  }
  return choices + kAutoFormat;
}

std::string CharsetChoices() {
  std::string choices;
  for (const CharsetWord& charset : kCharsets) {
    if (!choices.empty()) choices += ", ";
    choices += charset.name;
  }
  return choices;
}

}  // namespace vormix
