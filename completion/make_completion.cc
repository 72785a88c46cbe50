// Writes the bash completion: the template (argument 1) with the words of
// the vocabulary's tables in place of @OPTIONS@ and @VALUE_CASES@, to
// standard output. With --actions, writes the action names one a line,
// for the scripts that run every action.
// Usage: make_completion TEMPLATE >vormix; make_completion --actions
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "app/vocabulary.h"
#include "pfdump/charset.h"
#include "tape/container.h"

namespace vormix {
namespace {

template <typename Words>
std::string NamesOf(const Words& words) {
  std::string names;
  for (const auto& word : words) {
    if (!names.empty()) names += ' ';
    names += word.name;
  }
  return names;
}

// What completing the value of option runs.
std::string ValueCommand(const OptionWord& option) {
  const std::string offer = "    mapfile -t COMPREPLY < <(compgen ";
  switch (option.completes) {
    case ValueWords::kActions:
      return offer + "-W '" + NamesOf(kActions) + "' -- \"$cur\")\n";
    case ValueWords::kCharsets:
      return offer + "-W '" + NamesOf(kCharsets) + "' -- \"$cur\")\n";
    case ValueWords::kFormats:
      return offer + "-W '" + NamesOf(kContainers) + " " + kAutoFormat +
             "' -- \"$cur\")\n";
    case ValueWords::kDirectories:
      return offer + "-d -- \"$cur\")\n";
    case ValueWords::kNone:
      break;
  }
  return "";
}

// One case of "case $prev in" for each option that takes a value.
std::string ValueCases() {
  std::string cases;
  for (const OptionWord& option : kOptions) {
    if (option.value == nullptr) continue;
    if (!cases.empty()) cases += '\n';
    cases += std::string("  ") + option.name + ")\n" + ValueCommand(option) +
             "    return\n    ;;";
  }
  return cases;
}

void Replace(std::string& text, const std::string& mark,
             const std::string& words) {
  const size_t at = text.find(mark);
  if (at != std::string::npos) text.replace(at, mark.size(), words);
}

}  // namespace
}  // namespace vormix

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: make_completion TEMPLATE | --actions\n";
    return 1;
  }
  if (std::string(argv[1]) == "--actions") {
    for (const vormix::ActionWord& action : vormix::kActions) {
      std::cout << action.name << '\n';
    }
    return std::cout.good() ? 0 : 1;
  }
  std::ifstream in(argv[1]);
  if (!in) {
    std::cerr << "make_completion: cannot read " << argv[1] << "\n";
    return 1;
  }
  std::stringstream text;
  text << in.rdbuf();
  std::string completion = text.str();
  vormix::Replace(completion, "@OPTIONS@", vormix::NamesOf(vormix::kOptions));
  vormix::Replace(completion, "@VALUE_CASES@", vormix::ValueCases());
  std::cout << completion;
  return std::cout.good() ? 0 : 1;
}
