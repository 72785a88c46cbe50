// Linked into a test program beside the tests of a hot loop: the vector
// paths (SSSE3, AVX2) are turned off before the first test and every check
// runs the portable loop, on any processor.
#include "base/vector_paths.h"
#include "gtest/gtest.h"

namespace vormix {
namespace {

class PortablePaths : public testing::Environment {
 public:
  void SetUp() override {
    SetVectorPaths(false);
    ASSERT_FALSE(Ssse3PathsOn());
    ASSERT_FALSE(Avx2PathsOn());
  }
};

const testing::Environment* const kPortablePaths =
    testing::AddGlobalTestEnvironment(new PortablePaths);

}  // namespace
}  // namespace vormix
