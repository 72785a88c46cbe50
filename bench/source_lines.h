// The text the benchmarks decode: lines of a program's source, the same
// for the same seed: statements of names, numbers and operators after a
// six-column margin, comments and empty lines, up to 72 characters. Names
// are in capitals, or in mixed case when mixedCase. A line takes about
// four words.
#ifndef VORMIX_BENCH_SOURCE_LINES_H_
#define VORMIX_BENCH_SOURCE_LINES_H_

#include <cstddef>
#include <string>
#include <vector>

namespace vormix {

std::vector<std::string> SourceLines(size_t count, unsigned seed,
                                     bool mixedCase);

}  // namespace vormix

#endif  // VORMIX_BENCH_SOURCE_LINES_H_
