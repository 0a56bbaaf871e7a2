// Where the handles of the two ranges start and how they count.
#include "handle_table.h"

#include <gtest/gtest.h>

#include <limits>

namespace zavazaz {
namespace {

TEST(HandleCounterTest, ComponentHandlesCountUpFromOneSideHandlesDownFromTheTop) {
  constexpr int32_t kTop = std::numeric_limits<int32_t>::max();
  HandleCounter counter;
  EXPECT_EQ(counter.take(HandleRange::kSide), kTop);
  EXPECT_EQ(counter.take(HandleRange::kComponent), 1);
  EXPECT_EQ(counter.take(HandleRange::kSide), kTop - 1);
  EXPECT_EQ(counter.take(HandleRange::kComponent), 2);
}

}  // namespace
}  // namespace zavazaz
