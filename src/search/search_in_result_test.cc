// Narrowing the result list: on hand-made lists, and after a real search.
#include <gtest/gtest.h>

#include <map>
#include <utility>

#include "search/testing/search_test_fixture.h"
#include "zavazaz/zavazaz.h"

namespace pavex::search::testing {
namespace {

using Lines = std::vector<std::string>;

// One row of a hand-made list. The caption counts in the first row of a key alone, because fill
// registers a system once and later rows reuse its id.
struct Value {
  const char16_t* key;
  const char16_t* caption;
  std::int32_t record;
  const char16_t* column;
  const char16_t* text;
};

// Appends the rows in the order given, registering each system and field the first time it
// appears. Fields are looked up by key and column together, so the same column name under two
// systems would give two fields. kRows makes two systems, three fields and seven rows.
void fill(ResultList& list, const std::vector<Value>& values) {
  std::map<std::u16string, ResultList::SystemId> systems;
  std::map<std::pair<std::u16string, std::u16string>, ResultList::FieldId> fields;
  for (const Value& v : values) {
    // addSystem takes the caption first and the key second, the reverse of their order in Value.
    if (!systems.count(v.key)) systems[v.key] = list.addSystem(v.caption, v.key);
    const auto field = std::make_pair(std::u16string(v.key), std::u16string(v.column));
    if (!fields.count(field)) {
      fields[field] = list.addField(systems[v.key], u"说明", v.column);
    }
    list.append(fields[field], v.record, v.text);
  }
}

// Five records in seven rows: A has records 1 and 2 of two rows and record 3 of one; B has records
// 1 and 2 of one row each. Numbers 1 and 2 occur under both keys, so a record is told by key and
// number together.
const std::vector<Value> kRows = {
    {u"A", u"甲", 1, u"TITLE", u"Alpha"},  {u"A", u"甲", 1, u"PARTY", u"beta"},
    {u"A", u"甲", 2, u"TITLE", u"gamma"},  {u"A", u"甲", 2, u"PARTY", u"Alpha Beta"},
    {u"A", u"甲", 3, u"TITLE", u"gamma"},  {u"B", u"乙", 1, u"NAME", u"delta"},
    {u"B", u"乙", 2, u"NAME", u"Σίσυφος"},
};

Lines texts(const ResultList& list) {
  Lines out;
  for (int p = 1; p <= list.count(); ++p) out.push_back(utf8(std::u16string(list.view(p).text)));
  return out;
}

struct NarrowRow {
  const char* name;
  const char16_t* phrase;
  Lines events;
  Lines kept;
};

// Runs each phrase on a fresh list, since narrowing removes rows for good. For "alpha beta" record
// 1 of A goes, though it holds Alpha and beta as two values: the phrase must lie inside one value,
// as it does in record 2's PARTY, and that match also keeps the record's TITLE gamma.
TEST(SearchInResultTest, KeepsWholeRecordsThatContainThePhrase) {
  const NarrowRow rows[] = {
      {"empty phrase: everything stays and is reported",
       u"",
       {"StartSearchMainTable 甲 A", "SearchInfo true TITLE 说明 Alpha",
        "SearchInfo false PARTY 说明 beta", "SearchInfo true TITLE 说明 gamma",
        "SearchInfo false PARTY 说明 Alpha Beta", "SearchInfo true TITLE 说明 gamma",
        "StartSearchMainTable 乙 B", "SearchInfo true NAME 说明 delta",
        "SearchInfo true NAME 说明 Σίσυφος"},
       {"Alpha", "beta", "gamma", "Alpha Beta", "gamma", "delta", "Σίσυφος"}},
      {"two words are one substring",
       u"alpha beta",
       {"StartSearchMainTable 甲 A", "SearchInfo true TITLE 说明 gamma",
        "SearchInfo false PARTY 说明 Alpha Beta", "StartSearchMainTable 乙 B"},
       {"gamma", "Alpha Beta"}},
      {"a match in a second value keeps the record whole",
       u"BETA",
       {"StartSearchMainTable 甲 A", "SearchInfo true TITLE 说明 Alpha",
        "SearchInfo false PARTY 说明 beta", "SearchInfo true TITLE 说明 gamma",
        "SearchInfo false PARTY 说明 Alpha Beta", "StartSearchMainTable 乙 B"},
       {"Alpha", "beta", "gamma", "Alpha Beta"}},
      {"case mapping beyond ASCII",
       u"σίσυφος",
       {"StartSearchMainTable 甲 A", "StartSearchMainTable 乙 B",
        "SearchInfo true NAME 说明 Σίσυφος"},
       {"Σίσυφος"}},
      {"equal values of consecutive records are two groups",
       u"Gamma",
       {"StartSearchMainTable 甲 A", "SearchInfo true TITLE 说明 gamma",
        "SearchInfo false PARTY 说明 Alpha Beta", "SearchInfo true TITLE 说明 gamma",
        "StartSearchMainTable 乙 B"},
       {"gamma", "Alpha Beta", "gamma"}},
      {"nothing matches: each system still starts",
       u"zzz",
       {"StartSearchMainTable 甲 A", "StartSearchMainTable 乙 B"},
       {}},
  };
  for (const NarrowRow& row : rows) {
    SCOPED_TRACE(row.name);
    ResultList list;
    fill(list, kRows);
    RecordingHost host;
    ASSERT_TRUE(SearchInResult(list, host, row.phrase).isOk());
    EXPECT_EQ(host.lines, row.events);
    EXPECT_EQ(texts(list), row.kept);
  }
}

// With no rows there is no change of system to announce, so not even StartSearchMainTable comes,
// and the call still succeeds.
TEST(SearchInResultTest, EmptyListRaisesNothing) {
  ResultList list;
  RecordingHost host;
  ASSERT_TRUE(SearchInResult(list, host, u"x").isOk());
  EXPECT_TRUE(host.lines.empty());
}

// Pins when rows leave the list. All seven are there when A starts; A's five are gone when B
// starts; delta is reported while the row behind it still stands, and that one is gone once the
// call returns.
TEST(SearchInResultTest, HandlerSeesTheListAsTheWalkLeavesIt) {
  ResultList list;
  fill(list, kRows);
  RecordingHost host;
  Lines seen;
  host.handler = [&](const std::string& line) {
    std::string state = line + ":";
    for (const std::string& t : texts(list)) state += " " + t;
    seen.push_back(state);
  };
  ASSERT_TRUE(SearchInResult(list, host, u"delta").isOk());
  EXPECT_EQ(seen, (Lines{
                      "StartSearchMainTable 甲 A: Alpha beta gamma Alpha Beta gamma delta Σίσυφος",
                      "StartSearchMainTable 乙 B: delta Σίσυφος",
                      "SearchInfo true NAME 说明 delta: delta Σίσυφος",
                  }));
  EXPECT_EQ(texts(list), (Lines{"delta"}));
}

TEST(SearchInResultTest, NarrowsAListOfSeveralBlocks) {
  // Records of three rows over several blocks of row slots, so that records
  // straddle the blocks' ends; the phrase is in every seventh record's second
  // row, or in a run of records around a block's end.
  constexpr int kRecords = static_cast<int>(ResultList::kBlockRows) + 123;
  const auto holdsThePhrase = [](int record) {
    return record % 7 == 0 || (record >= 1360 && record <= 1370);
  };
  ResultList list;
  const auto system = list.addSystem(u"甲", u"A");
  const ResultList::FieldId fields[] = {list.addField(system, u"说明", u"TITLE"),
                                        list.addField(system, u"说明", u"PARTY"),
                                        list.addField(system, u"说明", u"NOTE")};
  const char16_t* const columns[] = {u"TITLE", u"PARTY", u"NOTE"};
  Lines events = {"StartSearchMainTable 甲 A"};
  Lines kept;
  for (int record = 1; record <= kRecords; ++record) {
    for (int k = 0; k < 3; ++k) {
      const std::string digits = std::to_string(record);
      // Record 7 becomes "t7", "p7 目标" and "n7". Copying the digits char by char into UTF-16 works
      // because they are ASCII.
      std::u16string text =
          std::u16string(1, u"tpn"[k]) + std::u16string(digits.begin(), digits.end());
      if (k == 1 && holdsThePhrase(record)) text += u" 目标";
      list.append(fields[k], record, text);
      // The phrase sits in the second row alone, yet all three rows of such a record are expected,
      // the first of them with newRecord true.
      if (!holdsThePhrase(record)) continue;
      events.push_back("SearchInfo " + std::string(k == 0 ? "true " : "false ") + utf8(columns[k]) +
                       " 说明 " + utf8(text));
      kept.push_back(utf8(text));
    }
  }
  RecordingHost host;
  ASSERT_TRUE(SearchInResult(list, host, u"目标").isOk());
  EXPECT_EQ(host.lines, events);
  EXPECT_EQ(texts(list), kept);
}

TEST(SearchInResultTest, ListChangedByAHandlerEndsTheCallWithAnError) {
  const std::pair<const char*, std::function<void(ResultList&, RecordingHost&)>> changes[] = {
      {"cleared", [](ResultList& l, RecordingHost&) { l.clear(); }},
      {"narrowed inside",
       [](ResultList& l, RecordingHost& h) { (void)SearchInResult(l, h, u"a"); }},
      {"row removed", [](ResultList& l, RecordingHost&) { (void)l.remove(1); }},
      {"row appended",
       [](ResultList& l, RecordingHost&) {
         l.append(l.addField(l.addSystem(u"丙", u"C"), u"x", u"X"), 1, u"new");
       }},
  };
  for (const auto& [name, change] : changes) {
    SCOPED_TRACE(name);
    ResultList list;
    fill(list, kRows);
    RecordingHost host;
    bool changed = false;
    host.handler = [&](const std::string& line) {
      if (changed || line.rfind("SearchInfo", 0) != 0) return;
      // Set before the change is made: a narrowing inside the handler raises events through this
      // same host, and they would otherwise start the change again.
      changed = true;
      change(list, host);
    };
    // The empty phrase keeps all rows, so a SearchInfo is sure to come and the change takes place
    // in the middle of the walk.
    EXPECT_FALSE(SearchInResult(list, host, u"").isOk());
    EXPECT_TRUE(changed);
  }
}

class NarrowAfterSearchTest : public TwoSystemsFixture {};

TEST_F(NarrowAfterSearchTest, NarrowTwiceThenKeepEverything) {
  search(u"合作");
  host_.lines.clear();
  trace_.clear();

  // The hit is in record 3 of CONTRACT, so its C4 stays with it. DOC is still announced, because
  // its rows are in the list until the walk reaches them; in the loop below they are gone and DOC
  // no longer starts.
  ASSERT_TRUE(narrow(u"伙伴").isOk());
  EXPECT_EQ(host_.lines,
            (Lines{"StartSearchMainTable 合同 CONTRACT", "SearchInfo true PARTY 对方 合作伙伴",
                   "SearchInfo false CT00 IDNO C4", "StartSearchMainTable 文档 DOC"}));
  const Lines kept = {"合作伙伴|合同|对方|PARTY|CONTRACT|3", "C4|合同|IDNO|CT00|CONTRACT|3"};
  EXPECT_EQ(rows(), kept);

  // Lower-case c4 finds C4. The phrase matches the one record left, so a second pass must report
  // and keep exactly the same.
  for (const char16_t* phrase : {u"c4", u"c4"}) {
    host_.lines.clear();
    ASSERT_TRUE(narrow(phrase).isOk());
    EXPECT_EQ(host_.lines,
              (Lines{"StartSearchMainTable 合同 CONTRACT", "SearchInfo true PARTY 对方 合作伙伴",
                     "SearchInfo false CT00 IDNO C4"}));
    EXPECT_EQ(rows(), kept);
  }
  EXPECT_TRUE(trace_.empty());  // no database work
}

}  // namespace
}  // namespace pavex::search::testing
