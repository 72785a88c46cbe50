// What the program sets up at its start: its arguments, its environment,
// its standard streams and what a failed write does.
#ifndef VORMIX_PLATFORM_PROCESS_H_
#define VORMIX_PLATFORM_PROCESS_H_

#include <string>
#include <vector>

namespace vormix {

// The program's arguments in UTF-8, each exactly as typed: never expanded
// as file name patterns. On Windows they are taken from the command line
// in UTF-16; elsewhere they are argv itself.
class Arguments {
 public:
  Arguments(int argc, char** argv);

  int count() const { return static_cast<int>(pointers_.size()) - 1; }
  // count() pointers, then a null one.
  const char* const* values() const { return pointers_.data(); }

 private:
  std::vector<std::string> words_;
  std::vector<const char*> pointers_;
};

// The value of the environment variable name, in UTF-8 (taken in UTF-16
// on Windows); empty when it is not set.
std::string EnvironmentValue(const char* name);

// Standard input, output and error carry bytes unchanged: on Windows they
// leave the C library's text mode.
void UseBinaryStandardStreams();

// A write to a pipe whose reader has gone, or past a file-size limit,
// fails with an error number instead of ending the process (POSIX
// signals; Windows has none).
void IgnoreWriteSignals();

}  // namespace vormix

#endif  // VORMIX_PLATFORM_PROCESS_H_
