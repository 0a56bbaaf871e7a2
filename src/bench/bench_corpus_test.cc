/*
 * Checks the generated corpus against the plan that PlantedIn gives for the same system and record
 * numbers. MakeRecord fills one reused record after another, and the text it leaves is searched
 * for the words of kPlanted and for two words that must not turn up. The other cases count the
 * plan alone against its rates, make one record twice, and look at the kinds of values that come
 * out.
 */
#include "bench/bench_corpus.h"

#include <gtest/gtest.h>

#include <iterator>

namespace pavex::bench {
namespace {

// A null value is passed over. The match is a plain substring, so a word inside a longer run of
// text counts too.
bool Holds(const BenchRecord& record, const char* word) {
  for (const auto& value : record) {
    if (value && value->find(word) != std::string::npos) return true;
  }
  return false;
}

struct PlantedWord {
  const char* word;
  // A pointer to member lets one loop read a different flag of PlantedWords for each word.
  bool PlantedWords::*planted;
  double rate;  // the share of the records that hold it, as planned
};

const PlantedWord kPlanted[] = {
    {kSelectiveWord, &PlantedWords::selective, 0.01},
    {kBroadWord, &PlantedWords::broad, 0.5},
    {kNarrowWord, &PlantedWords::narrow, 0.2},
    {kRareWord, &PlantedWords::rare, 0.001},
};

// The cases count on a record holding a searched word exactly where it was
// planted: else the phrases would match more than the planned share.
TEST(BenchCorpus, AWordIsInARecordExactlyWhenPlanted) {
  BenchRecord record;
  bool saw[std::size(kPlanted)] = {};
  for (int system = 1; system <= 2; ++system) {
    for (int number = 1; number <= 3000; ++number) {
      MakeRecord(system, number, &record);
      const PlantedWords planted = PlantedIn(system, number);
      for (size_t i = 0; i < std::size(kPlanted); ++i) {
        const bool expected = planted.*kPlanted[i].planted;
        ASSERT_EQ(Holds(record, kPlanted[i].word), expected)
            << kPlanted[i].word << " " << system << "/" << number;
        // Comparing alone would pass for a word that is planted nowhere, with both sides false.
        // The rarest, at 0.001, is due about 6 times in these 6000 records.
        saw[i] |= expected;
      }
      for (const char* missing : {kMissingWord, kRareMissingWord}) {
        ASSERT_FALSE(Holds(record, missing)) << missing << " " << system << "/" << number;
      }
    }
  }
  for (size_t i = 0; i < std::size(kPlanted); ++i) EXPECT_TRUE(saw[i]) << kPlanted[i].word;
}

// The figures of a case tell how many records its word finds.
TEST(BenchCorpus, EachWordIsPlantedAtItsRate) {
  constexpr int kRecords = 200000;
  for (const PlantedWord& word : kPlanted) {
    int count = 0;
    for (int number = 1; number <= kRecords; ++number) count += PlantedIn(1, number).*word.planted;
    // The tolerance is a tenth of the rate itself: for 0.001, with 200 records planned, 180 to 220
    // pass.
    EXPECT_NEAR(static_cast<double>(count) / kRecords, word.rate, word.rate * 0.1) << word.word;
  }
}

TEST(BenchCorpus, TheSameRecordEveryTime) {
  BenchRecord first, again, other;
  MakeRecord(3, 77, &first);
  // Made between the two equal calls, so that state carried over from another record would show.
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
      // In UTF-8 the bytes of a character beyond ASCII are all 0x80 or above, so single bytes tell
      // the two apart.
      for (const char c : *value) {
        (static_cast<unsigned char>(c) < 0x80 ? sawAscii : sawChinese) = true;
      }
    }
  }
  EXPECT_TRUE(sawNull && sawAscii && sawChinese);
}

}  // namespace
}  // namespace pavex::bench
