// Writes a small sample dump tape: four labels and a few permanent files,
// one of them text, one of binary words, one empty.
#include <cstdio>
#include <string>

#include "tools/tape_writer.h"

namespace {

vormix::Words TextWords(const char* const* lines, int count) {
  vormix::Words words;
  for (int i = 0; i < count; ++i) {
    std::string line(lines[i]);
    for (size_t at = 0; at < line.size() || at == 0; at += 10) {
      words.push_back(vormix::DisplayWord(line.substr(at, 10)));
    }
  }
  return words;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_sample_tape output.tap\n");
    return 1;
  }
  const char* const program[] = {"PROGRAM HELLO", "PRINT *, 'HELLO'", "END"};
  vormix::Words binary;
  for (vormix::Word60 w = 0; w < 600; ++w) binary.push_back(w * 0123456701);

  vormix::TapeWriter tape;
  tape.DumpLabels("SAMPLE", "86123")
      .PermanentFile("HELLO", "86120", TextWords(program, 3))
      .PermanentFile("TABLES", "86121", binary)
      .PermanentFile("EMPTY", "86122", {})
      .TapeMark();
  if (!tape.WriteTo(argv[1])) {
    std::perror(argv[1]);
    return 1;
  }
  return 0;
}
