/*
 * Checks ResultList by running the same changes on the list and on a known outcome, then comparing
 * the two by position. The fixture tests use short scripts whose results are written out, or a
 * std::vector that takes the same appends and removals. The larger test repeats this over several
 * blocks of row slots, where the gap left by removals has to cross block boundaries. After each
 * clear() the system and field are added again before rows are appended, because the old ids are
 * void.
 */
#include "search/result_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace pavex::search {
namespace {

// A list of `records` records of CONTRACT, each with a TITLE and a PARTY row,
// values "t<n>" and "p<n>".
class ResultListTest : public ::testing::Test {
 protected:
  // Record n lands at positions 2n-1 (title) and 2n (party) when the list starts empty, and the
  // expected positions in the tests rest on that.
  void fill(int records) {
    const auto system = list_.addSystem(u"合同", u"CONTRACT");
    const auto title = list_.addField(system, u"标题", u"TITLE");
    const auto party = list_.addField(system, u"对方", u"PARTY");
    for (int n = 1; n <= records; ++n) {
      list_.append(title, n, u"t" + number(n));
      list_.append(party, n, u"p" + number(n));
    }
  }
  // Digits have the same code in UTF-16 as in the narrow string, so widening them one by one is
  // enough.
  static std::u16string number(int n) {
    const std::string s = std::to_string(n);
    return std::u16string(s.begin(), s.end());
  }
  // Copies each text, since a view holds only until the list next changes.
  std::vector<std::u16string> texts() const {
    std::vector<std::u16string> out;
    for (int p = 1; p <= list_.count(); ++p) out.emplace_back(list_.view(p).text);
    return out;
  }

  ResultList list_;
};

TEST_F(ResultListTest, RowsInTheirPlaces) {
  fill(12);
  // Position 23 is 2 * 12 - 1, the title row of record 12; position 24 is its party row.
  const ResultRow row = list_.row(23);
  EXPECT_EQ(row.text, u"t12");
  EXPECT_EQ(row.tag, u"合同");
  // The array counts from 0 and subItem from 1, so sub[0] is what subItem(position, 1) returns.
  EXPECT_EQ(row.sub[0], u"标题");
  EXPECT_EQ(row.sub[1], u"TITLE");
  EXPECT_EQ(row.sub[2], u"CONTRACT");
  EXPECT_EQ(row.sub[3], u"12");
  EXPECT_EQ(list_.subItem(24, 2), u"PARTY");
  EXPECT_EQ(list_.subItem(24, 4), u"12");
  EXPECT_EQ(list_.subItem(24, 5), u"");
  EXPECT_EQ(list_.view(2).recordNumber, 1);
}

struct RemovalRow {
  const char* name;
  // Each position counts in the list as the earlier removals left it. In the first case {1, 2}
  // takes t1 and p1, {3, 2} then takes t3 and p3, and {3, 1} takes t4. By then ten characters are
  // removed against six left, so remove() also compacts the texts.
  std::vector<std::pair<int, int>> removals;  // (position, n) in order
  std::vector<std::u16string> expected;
};

TEST_F(ResultListTest, RemovalsByPosition) {
  const RemovalRow rows[] = {
      {"front to back, as the narrowing does", {{1, 2}, {3, 2}, {3, 1}}, {u"t2", u"p2", u"p4"}},
      {"back to front", {{5, 2}, {1, 1}}, {u"p1", u"t2", u"p2", u"t4", u"p4"}},
      {"a single row in the middle", {{4, 1}}, {u"t1", u"p1", u"t2", u"t3", u"p3", u"t4", u"p4"}},
      {"everything", {{1, 8}}, {}},
  };
  for (const RemovalRow& row : rows) {
    SCOPED_TRACE(row.name);
    // The cases share one list, so each starts from a clear, which also resets the gap the case
    // before left.
    list_.clear();
    fill(4);
    for (auto [position, n] : row.removals) ASSERT_TRUE(list_.remove(position, n).isOk());
    EXPECT_EQ(texts(), row.expected);
  }
}

TEST_F(ResultListTest, AppendingAfterRemovalsKeepsTheOrder) {
  fill(3);
  ASSERT_TRUE(list_.remove(3, 2).isOk());  // the gap in the middle
  const auto system = list_.addSystem(u"文档", u"DOC");
  const auto field = list_.addField(system, u"名称", u"NAME");
  list_.append(field, 1, u"d1");
  // Before this call the slots hold t1 p1, a gap of two, t3 p3 and d1. Moving the gap to position
  // 5 shifts t3 and p3 down, the gap then takes in d1 and reaches the last slot, and it is
  // dropped. The next append therefore goes into slot 4, where the gap began.
  ASSERT_TRUE(list_.remove(5, 1).isOk());  // the gap at the end, then filled
  list_.append(field, 2, u"d2");
  list_.append(field, 3, u"d3");
  EXPECT_EQ(texts(), (std::vector<std::u16string>{u"t1", u"p1", u"t3", u"p3", u"d2", u"d3"}));
  EXPECT_EQ(list_.row(5).sub[2], u"DOC");
  EXPECT_EQ(list_.row(5).sub[3], u"2");
  EXPECT_EQ(list_.row(4).sub[3], u"3");
}

TEST_F(ResultListTest, AgreesWithAPlainListUnderRandomChanges) {
  // Appends, removals anywhere and clears, checked against a plain vector.
  std::mt19937 random(20260101);
  // The fixed seed gives the same sequence on each run, so the step number in a failure message is
  // enough to reach it again.
  std::vector<std::u16string> model;
  auto field = list_.addField(list_.addSystem(u"合同", u"CONTRACT"), u"标题", u"TITLE");
  for (int step = 0; step < 5000; ++step) {
    const unsigned what = random() % 100;
    // An empty model forces an append, as the removal branch takes a remainder by its size.
    // Otherwise 55 steps in 100 append, 44 remove and 1 clears.
    if (what < 55 || model.empty()) {
      const std::u16string text = u"v" + number(step) + std::u16string(random() % 12, u'x');
      list_.append(field, step, text);
      model.push_back(text);
    } else if (what < 99) {
      const int position = 1 + static_cast<int>(random() % model.size());
      // One to three rows, capped at those from the position to the end: with 5 rows and position
      // 4 the cap is 2, so the removal stays in bounds.
      const int n =
          1 + static_cast<int>(
                  random() %
                  std::min<std::size_t>(3, model.size() - static_cast<std::size_t>(position) + 1));
      ASSERT_TRUE(list_.remove(position, n).isOk());
      model.erase(model.begin() + (position - 1), model.begin() + (position - 1 + n));
    } else {
      list_.clear();
      model.clear();
      // The clear voided the old id, so later appends need this new one.
      field = list_.addField(list_.addSystem(u"合同", u"CONTRACT"), u"标题", u"TITLE");
    }
    ASSERT_EQ(texts(), model) << "after step " << step;
  }
}

TEST_F(ResultListTest, LongValuesAndValuesLeftAfterMostAreRemoved) {
  const auto field = list_.addField(list_.addSystem(u"合同", u"CONTRACT"), u"标题", u"TITLE");
  const std::u16string longValue(100000, u'长');  // longer than a block of characters
  for (int n = 1; n <= 3000; ++n) {
    list_.append(field, n, n == 1500 ? longValue : u"value " + number(n));
  }
  // Front to back, as the narrowing removes, keeping every tenth row.
  for (int position = 1; position <= list_.count();) {
    // After a removal the next row moves up into the same position, so only a kept row advances
    // the walk.
    if (list_.view(position).recordNumber % 10 == 0) {
      ++position;
    } else {
      ASSERT_TRUE(list_.remove(position).isOk());
    }
  }
  ASSERT_EQ(list_.count(), 300);
  EXPECT_EQ(list_.view(1).text, u"value 10");
  // Record 1500 is the 150th multiple of ten, so the long value stands there.
  EXPECT_EQ(list_.view(150).text, longValue);
  EXPECT_EQ(list_.view(300).text, u"value 3000");
  // Record 3000 is kept, so the gap lies before it and is not dropped. The new row goes behind the
  // last slot and is read across the gap.
  list_.append(field, 3001, u"after");
  EXPECT_EQ(list_.view(301).text, u"after");
  EXPECT_EQ(list_.view(151).text, u"value 1510");
}

TEST_F(ResultListTest, ValuesThatFillTheirBlockToTheEndOrPassIt) {
  const auto field = list_.addField(list_.addSystem(u"合同", u"CONTRACT"), u"标题", u"TITLE");
  // Sizes around powers of two, so that some values end exactly where a
  // block of characters ends and others pass it.
  std::vector<std::u16string> values;
  for (const std::size_t size : {1024u, 1024u, 1023u, 1u, 40000u, 32768u, 1u, 32767u, 2u, 1025u}) {
    for (int k = 0; k < 16; ++k) {
      // The letter changes with each value, so a text that ran into its neighbour's characters
      // would compare unequal.
      values.push_back(std::u16string(size, static_cast<char16_t>(u'a' + values.size() % 26)));
    }
  }
  for (const std::u16string& value : values) {
    list_.append(field, static_cast<std::int32_t>(list_.count() + 1), value);
  }
  ASSERT_EQ(list_.count(), static_cast<int>(values.size()));
  for (std::size_t k = 0; k < values.size(); ++k) {
    ASSERT_EQ(list_.view(static_cast<int>(k + 1)).text, values[k]) << "row " << k + 1;
  }
}

// Lists over several blocks of row slots, checked row by row against a plain
// vector after appends, removals and appends behind them, and again after a
// clear and a refill.
struct BlockRow {
  const char* name;
  std::size_t rows;
  std::vector<std::pair<std::size_t, std::size_t>> removals;  // (position, n) in order
  // A value of 1 skips the walk.
  int keepEvery;  // then a walk front to back keeping these records, as the narrowing does
  std::size_t appendedAfter;
};

TEST(ResultListBlocksTest, RowsAcrossBlockBoundaries) {
  constexpr std::size_t B = ResultList::kBlockRows;
  const BlockRow rows[] = {
      {"one short of a block, then across", B - 1, {}, 1, 2},
      {"exactly a block, then one more", B, {}, 1, 1},
      {"three blocks and some", 3 * B + 5, {}, 1, 0},
      {"a removal across a block's end, appends behind the gap", 2 * B + 10, {{B - 3, 7}}, 1, B},
      {"the last rows removed back to a block's end", 2 * B + 10, {{2 * B + 1, 10}}, 1, 5},
      {"the end removed down into the first block, refilled",
       3 * B,
       {{B - 5, 2 * B + 5}},
       1,
       2 * B + 1},
      {"the gap moved back and forth across blocks",
       3 * B + 1,
       {{2 * B + 3, 4}, {5, 3}, {B + 2, 1}, {3 * B - 9, 2}},
       1,
       B + 3},
      {"a narrowing walk over three blocks", 3 * B + 100, {}, 3, B},
      {"a narrowing walk keeping few rows", 2 * B + 1, {}, 5000, 3},
  };
  struct Expected {
    std::u16string text;
    std::int32_t record;
  };
  ResultList list;
  std::vector<Expected> model;
  // Not reset by start(), so a refill has new numbers and texts, and a row left over from before
  // the clear would not match.
  std::int32_t next = 0;
  auto fields = std::array<ResultList::FieldId, 2>{};
  const auto start = [&] {
    list.clear();
    model.clear();
    const auto system = list.addSystem(u"合同", u"CONTRACT");
    fields = {list.addField(system, u"标题", u"TITLE"), list.addField(system, u"对方", u"PARTY")};
  };
  const auto append = [&](std::size_t n) {
    for (std::size_t k = 0; k < n; ++k) {
      ++next;
      const std::string digits = std::to_string(next);
      const std::u16string text = u"v" + std::u16string(digits.begin(), digits.end());
      // Odd records go to PARTY and even ones to TITLE; check() derives the expected column from
      // the same parity.
      list.append(fields[next % 2], next, text);
      model.push_back({text, next});
    }
  };
  const auto check = [&](const char* when) {
    SCOPED_TRACE(when);
    ASSERT_EQ(list.count(), static_cast<int>(model.size()));
    for (std::size_t k = 0; k < model.size(); ++k) {
      const ResultRowView row = list.view(static_cast<int>(k + 1));
      ASSERT_EQ(row.text, model[k].text) << "row " << k + 1;
      ASSERT_EQ(row.recordNumber, model[k].record) << "row " << k + 1;
      ASSERT_EQ(row.columnName, model[k].record % 2 ? u"PARTY" : u"TITLE") << "row " << k + 1;
    }
  };
  for (const BlockRow& row : rows) {
    SCOPED_TRACE(row.name);
    start();
    append(row.rows);
    check("appended");
    for (auto [position, n] : row.removals) {
      ASSERT_TRUE(list.remove(static_cast<int>(position), static_cast<int>(n)).isOk());
      model.erase(model.begin() + static_cast<std::ptrdiff_t>(position - 1),
                  model.begin() + static_cast<std::ptrdiff_t>(position - 1 + n));
    }
    for (int position = 1; row.keepEvery > 1 && position <= list.count();) {
      if (list.view(position).recordNumber % row.keepEvery == 0) {
        ++position;
      } else {
        ASSERT_TRUE(list.remove(position).isOk());
        model.erase(model.begin() + (position - 1));
      }
    }
    check("removed");
    append(row.appendedAfter);
    check("appended after the removals");
    // The blocks outlast the clear, so this refill writes over slots used before.
    start();
    append(row.rows);
    check("cleared and refilled");
  }
}

TEST_F(ResultListTest, OutOfBoundsRemovesNothing) {
  fill(2);
  // With four rows, these are a position below 1, one past the end, a run that passes the end by
  // one, an empty run, and a run longer than the list.
  for (auto [position, n] : {std::pair{0, 1}, {5, 1}, {4, 2}, {1, 0}, {1, 5}}) {
    EXPECT_EQ(list_.remove(position, n).code(), ErrorCode::kIndexOutOfBounds);
  }
  EXPECT_EQ(list_.count(), 4);
}

TEST_F(ResultListTest, ChangeCountsAndGenerations) {
  const auto changes = list_.changeCount();
  const auto generation = list_.generation();
  fill(1);
  EXPECT_GT(list_.changeCount(), changes);
  const auto afterFill = list_.changeCount();
  ASSERT_TRUE(list_.remove(1).isOk());
  EXPECT_GT(list_.changeCount(), afterFill);
  // A removal leaves system and field ids valid, so only clear() may raise the generation.
  EXPECT_EQ(list_.generation(), generation);
  list_.clear();
  EXPECT_EQ(list_.count(), 0);
  EXPECT_GT(list_.generation(), generation);
}

TEST_F(ResultListTest, MemoryPerRowBeyondTheValue) {
  constexpr int kRecords = 50000;
  fill(kRecords);
  // The figure includes the values' characters and the last block's spare slots. It is printed for
  // reading and not held to a limit.
  const double perRow = static_cast<double>(list_.memoryBytes()) / list_.count();
  std::printf("result list: %zu bytes per row slot, %.1f bytes per row held\n",
              ResultList::rowBytes(), perRow);
  EXPECT_EQ(list_.count(), 2 * kRecords);
}

}  // namespace
}  // namespace pavex::search
