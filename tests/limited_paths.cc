// Linked into a test program beside the tests of a hot loop: no vector path
// wider than VORMIX_WIDEST_PATHS (a VectorPaths name, set by the build) runs
// from before the first test, so that every check runs that path, or the
// portable loop (kPortable), on a processor that has a wider one.
#include "base/vector_paths.h"
#include "gtest/gtest.h"

namespace vormix {
namespace {

constexpr VectorPaths kWidest = VectorPaths::VORMIX_WIDEST_PATHS;

class LimitedPaths : public testing::Environment {
 public:
  void SetUp() override {
    LimitVectorPaths(kWidest);
    if (kWidest < VectorPaths::kSsse3) {
      ASSERT_FALSE(Ssse3PathsOn());
    }
    if (kWidest < VectorPaths::kAvx2) {
      ASSERT_FALSE(Avx2PathsOn());
    }
    ASSERT_FALSE(Avx512PathsOn());
  }
};

const testing::Environment* const kLimitedPaths =
    testing::AddGlobalTestEnvironment(new LimitedPaths);

}  // namespace
}  // namespace vormix
