#include "app/warnings.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/captured_output.h"

namespace vormix {
namespace {

// VORMIX_VECTOR_PATH against the paths a build and processor have: the
// paths run, and the warning.
TEST(VectorPathsAskedTest, NamedPathsUpToTheAvailableOnesAreRun) {
  struct Case {
    const char* value;
    VectorPaths available;
    VectorPaths run;
    const char* warning;
  };
  const Case kCases[] = {
      {"", VectorPaths::kAvx2, VectorPaths::kAvx2, ""},
      {"", VectorPaths::kPortable, VectorPaths::kPortable, ""},
      {"portable", VectorPaths::kAvx512, VectorPaths::kPortable, ""},
      {"portable", VectorPaths::kPortable, VectorPaths::kPortable, ""},
      {"ssse3", VectorPaths::kAvx512, VectorPaths::kSsse3, ""},
      {"avx2", VectorPaths::kAvx2, VectorPaths::kAvx2, ""},
      {"avx512", VectorPaths::kAvx512, VectorPaths::kAvx512, ""},
      {"avx512", VectorPaths::kAvx2, VectorPaths::kAvx2,
       "vormix: ignoring VORMIX_VECTOR_PATH=avx512: no path wider than avx2 "
       "runs here\n"},
      {"ssse3", VectorPaths::kPortable, VectorPaths::kPortable,
       "vormix: ignoring VORMIX_VECTOR_PATH=ssse3: no path wider than "
       "portable runs here\n"},
      {"AVX2", VectorPaths::kAvx512, VectorPaths::kAvx512,
       "vormix: ignoring VORMIX_VECTOR_PATH=AVX2: it takes one of: portable, "
       "ssse3, avx2, avx512\n"},
      {"sse2", VectorPaths::kSsse3, VectorPaths::kSsse3,
       "vormix: ignoring VORMIX_VECTOR_PATH=sse2: it takes one of: portable, "
       "ssse3, avx2, avx512\n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string("VORMIX_VECTOR_PATH=") + c.value);
    CapturedOutput warnings;
    EXPECT_EQ(VectorPathsAsked(c.value, c.available, warnings.out()), c.run);
    EXPECT_EQ(warnings.Text(), c.warning);
  }
}

}  // namespace
}  // namespace vormix
