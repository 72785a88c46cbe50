#include "app/action_streams.h"

#include "gtest/gtest.h"

namespace vormix {
namespace {

// An action added to kActions without a row of its own would take the
// first row's streams without a word.
TEST(ActionStreamsTest, EveryActionHasARowOfItsOwn) {
  for (const ActionWord& word : kActions) {
    EXPECT_EQ(StreamsOfAction(word.action).action, word.action) << word.name;
  }
}

}  // namespace
}  // namespace vormix
