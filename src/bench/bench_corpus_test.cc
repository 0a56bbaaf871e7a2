#include "bench/bench_corpus.h"

#include <gtest/gtest.h>

namespace pavex::bench {
namespace {

bool Holds(const BenchRecord& record, const char* word) {
  for (const auto& value : record) {
    if (value && value->find(word) != std::string::npos) return true;
  }
  return false;
}

// The cases count on a record holding a searched word exactly where it was
// planted: else the phrases would match more than the planned share.
TEST(BenchCorpus, AWordIsInARecordExactlyWhenPlanted) {
  BenchRecord record;
  bool sawEach[3] = {false, false, false};
  for (int system = 1; system <= 2; ++system) {
    for (int number = 1; number <= 3000; ++number) {
      MakeRecord(system, number, &record);
      const PlantedWords planted = PlantedIn(system, number);
      ASSERT_EQ(Holds(record, kSelectiveWord), planted.selective) << system << "/" << number;
      ASSERT_EQ(Holds(record, kBroadWord), planted.broad) << system << "/" << number;
      ASSERT_EQ(Holds(record, kNarrowWord), planted.narrow) << system << "/" << number;
      sawEach[0] |= planted.selective;
      sawEach[1] |= planted.broad;
      sawEach[2] |= planted.narrow;
    }
  }
  EXPECT_TRUE(sawEach[0] && sawEach[1] && sawEach[2]);
}

TEST(BenchCorpus, TheSameRecordEveryTime) {
  BenchRecord first, again, other;
  MakeRecord(3, 77, &first);
  MakeRecord(1, 5, &other);
  MakeRecord(3, 77, &again);
  EXPECT_EQ(first, again);
  EXPECT_NE(first, other);
}

TEST(BenchCorpus, ValuesMixChineseAndAsciiAndSomeAreNull) {
  BenchRecord record;
  bool sawNull = false, sawAscii = false, sawChinese = false;
  for (int number = 1; number <= 200; ++number) {
    MakeRecord(1, number, &record);
    for (const auto& value : record) {
      if (!value) {
        sawNull = true;
        continue;
      }
      EXPECT_FALSE(value->empty());
      for (const char c : *value) {
        (static_cast<unsigned char>(c) < 0x80 ? sawAscii : sawChinese) = true;
      }
    }
  }
  EXPECT_TRUE(sawNull && sawAscii && sawChinese);
}

}  // namespace
}  // namespace pavex::bench
