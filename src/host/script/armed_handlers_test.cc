/*
 * Checks the countdown, order and removal of armed handlers. The commands are mere labels that get
 * compared and are not run, so the tests play the part of the caller that would execute them.
 */
#include "host/script/armed_handlers.h"

#include <gtest/gtest.h>

namespace pavex::host {
namespace {

using Commands = std::vector<nlohmann::ordered_json>;

nlohmann::ordered_json Command(const char* name) { return nlohmann::ordered_json::array({name}); }

// The count goes 3, 2, 1, 0 over the SearchInfo raisings; the StartSearchMainTable between them
// does not lower it. The last raising shows that a fired handler does not come back.
TEST(ArmedHandlers, FiresAtTheNthRaisingOfItsEventOnly) {
  ArmedHandlers handlers;
  handlers.arm("SearchInfo", 3, Command("a"));
  EXPECT_EQ(handlers.raise("SearchInfo"), Commands{});
  EXPECT_EQ(handlers.raise("StartSearchMainTable"), Commands{});
  EXPECT_EQ(handlers.raise("SearchInfo"), Commands{});
  EXPECT_EQ(handlers.raise("SearchInfo"), Commands{Command("a")});
  EXPECT_TRUE(handlers.empty());
  EXPECT_EQ(handlers.raise("SearchInfo"), Commands{});
}

TEST(ArmedHandlers, HandlersOfOneRaisingComeInArmingOrder) {
  ArmedHandlers handlers;
  handlers.arm("SearchInfo", 1, Command("first"));
  handlers.arm("SearchInfo", 2, Command("later"));
  handlers.arm("LoadingFields", 1, Command("other"));
  handlers.arm("SearchInfo", 1, Command("second"));
  EXPECT_EQ(handlers.raise("SearchInfo"), (Commands{Command("first"), Command("second")}));
  // "later" was armed with 2, and the raising above took it to 1.
  EXPECT_EQ(handlers.raise("SearchInfo"), Commands{Command("later")});
  EXPECT_EQ(handlers.raise("LoadingFields"), Commands{Command("other")});
}

TEST(ArmedHandlers, ArmedDuringARaisingCountsFromTheNext) {
  ArmedHandlers handlers;
  handlers.arm("SearchInfo", 1, Command("outer"));
  const Commands due = handlers.raise("SearchInfo");
  ASSERT_EQ(due, Commands{Command("outer")});
  // The command that just ran armed another one.
  handlers.arm("SearchInfo", 1, Command("inner"));
  // "inner" comes alone: "outer" was taken out when it fell due.
  EXPECT_EQ(handlers.raise("SearchInfo"), Commands{Command("inner")});
}

}  // namespace
}  // namespace pavex::host
