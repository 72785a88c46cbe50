// Linked into a test program beside the tests of a hot loop: the SSSE3
// paths are turned off before the first test and every check runs the
// portable loop, on any processor.
#include "base/vector_paths.h"
#include "gtest/gtest.h"

namespace vormix {
namespace {

class PortablePaths : public testing::Environment {
 public:
  void SetUp() override {
    SetSsse3Paths(false);
    ASSERT_FALSE(Ssse3PathsOn());
  }
};

const testing::Environment* const kPortablePaths =
    testing::AddGlobalTestEnvironment(new PortablePaths);

}  // namespace
}  // namespace vormix
