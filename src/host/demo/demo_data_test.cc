/*
 * Checks the generated systems against the rules that the catalog rows, the picks and a search
 * depend on, not against fixed record contents. The systems are built once for the whole suite and
 * only read by the tests, so the order of the tests does not matter. One test builds a second set
 * to compare with the first. Changes to the word lists or percentages pass as long as the wanted
 * kinds of values and common words still turn up.
 */
#include "host/demo/demo_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace pavex::host {
namespace {

// The length test comes first because size() - 2 would wrap around for a shorter name and make
// compare throw.
bool EndsIn00(const std::string& name) {
  return name.size() >= 2 && name.compare(name.size() - 2, 2, "00") == 0;
}

bool HasColumn(const DemoSystem& system, const std::string& name) {
  return std::any_of(system.columns.begin(), system.columns.end(),
                     [&](const DemoColumn& column) { return column.name == name; });
}

// Gives columns.size() when the name is absent, which is one past the last value of a record. Code
// that indexes a record with the result needs a name that is known to exist.
size_t ColumnIndex(const DemoSystem& system, const std::string& name) {
  for (size_t i = 0; i < system.columns.size(); ++i) {
    if (system.columns[i].name == name) return i;
  }
  return system.columns.size();
}

// GoogleTest runs SetUpTestSuite once before the first test and TearDownTestSuite once after the
// last, so the shared set has to sit behind a static pointer. The accessor is valid only between
// the two.
class DemoDataTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { systems_ = new std::vector<DemoSystem>(DemoSystems()); }
  static void TearDownTestSuite() { delete systems_; }
  static const std::vector<DemoSystem>& systems() { return *systems_; }

 private:
  static std::vector<DemoSystem>* systems_;
};

std::vector<DemoSystem>* DemoDataTest::systems_ = nullptr;

TEST_F(DemoDataTest, IsTheSameOnEveryRun) {
  const std::vector<DemoSystem> again = DemoSystems();
  // Stops the test on a mismatch, because the loop uses the same index for both sets.
  ASSERT_EQ(again.size(), systems().size());
  for (size_t i = 0; i < again.size(); ++i) {
    EXPECT_EQ(again[i].records, systems()[i].records) << again[i].table;
  }
}

TEST_F(DemoDataTest, HasTheFourBusinessSystems) {
  std::vector<std::string> names;
  for (const DemoSystem& system : systems())
    names.push_back(system.table + " " + system.description);
  // Compares the whole list, so the order of the systems is checked along with their names.
  EXPECT_EQ(names, (std::vector<std::string>{"CONTRACT 合同管理", "DOCUMENT 公文管理",
                                             "MEETING 会议管理", "CUSTOMER 客户管理"}));
}

TEST_F(DemoDataTest, ColumnsFollowTheCatalogRules) {
  for (const DemoSystem& system : systems()) {
    SCOPED_TRACE(system.table);
    EXPECT_GE(system.columns.size(), 11u);  // the identifier and ten or more others
    EXPECT_TRUE(EndsIn00(system.idColumn()));
    std::set<std::string> names;
    for (size_t i = 0; i < system.columns.size(); ++i) {
      const DemoColumn& column = system.columns[i];
      // insert reports false in second when the name is already in the set, which is how a
      // repeated column shows.
      EXPECT_TRUE(names.insert(column.name).second) << column.name << " twice";
      EXPECT_FALSE(column.description.empty()) << column.name;
      // Only the record identifier may end in "00": any other such column
      // would be selected but never searched.
      EXPECT_EQ(EndsIn00(column.name), i == 0) << column.name;
    }
    for (const std::string& special : system.specialColumns) {
      EXPECT_TRUE(HasColumn(system, special)) << special;
      EXPECT_NE(special, system.idColumn());
    }
  }
}

TEST_F(DemoDataTest, PicksAreSearchableColumns) {
  for (const DemoSystem& system : systems()) {
    SCOPED_TRACE(system.table);
    EXPECT_GE(system.picks.size(), 3u);
    EXPECT_LE(system.picks.size(), 5u);
    std::set<std::string> seen;
    for (const std::string& pick : system.picks) {
      EXPECT_TRUE(seen.insert(pick).second) << pick << " twice";
      EXPECT_TRUE(HasColumn(system, pick)) << pick;
      EXPECT_FALSE(EndsIn00(pick)) << pick;
      // A pick must not be one of the special columns, which are not offered for searching.
      EXPECT_EQ(std::count(system.specialColumns.begin(), system.specialColumns.end(), pick), 0)
          << pick;
    }
  }
}

TEST_F(DemoDataTest, RecordsAreNumberedAndComplete) {
  for (const DemoSystem& system : systems()) {
    SCOPED_TRACE(system.table);
    EXPECT_GE(system.records.size(), 200u);
    for (size_t i = 0; i < system.records.size(); ++i) {
      const std::vector<DemoValue>& record = system.records[i];
      // Must stop the test here, since the lines below read the record by column position.
      ASSERT_EQ(record.size(), system.columns.size());
      // Identifiers are text and count from 1, so the record at index 0 holds "1".
      EXPECT_EQ(record.front(), std::to_string(i + 1));
      for (const std::string& special : system.specialColumns) {
        // Asks only that the value is not NULL; an empty text would pass.
        EXPECT_TRUE(record[ColumnIndex(system, special)].has_value()) << special;
      }
    }
  }
}

TEST_F(DemoDataTest, PickedValuesAreSometimesMissingOrPadded) {
  int nulls = 0, empties = 0, blanksOnly = 0, padded = 0, innerBlanks = 0, apostrophes = 0;
  for (const DemoSystem& system : systems()) {
    for (const std::string& pick : system.picks) {
      const size_t column = ColumnIndex(system, pick);
      for (const std::vector<DemoValue>& record : system.records) {
        const DemoValue& value = record[column];
        if (!value) {
          ++nulls;
          continue;
        }
        // Only the plain blank counts here, matching what Roughened adds. For an empty value and
        // for one of blanks only the result is npos.
        const size_t first = value->find_first_not_of(' ');
        // The order of these branches matters: an empty value also has first equal to npos and
        // would be counted as blanks only if it were not taken out first.
        if (value->empty()) {
          ++empties;
        } else if (first == std::string::npos) {
          ++blanksOnly;
        } else if (first > 0 || value->back() == ' ') {
          // A padded value is counted here even when it also has blanks inside, so innerBlanks
          // counts only values with clean ends.
          ++padded;
        } else if (value->find(' ') != std::string::npos) {
          ++innerBlanks;
        }
        // Stands outside the chain, so a value can count here as well as in one of the groups
        // above. The apostrophe comes from the company name O'Brien & Partners.
        if (value->find('\'') != std::string::npos) ++apostrophes;
      }
    }
  }
  EXPECT_GT(nulls, 0);
  EXPECT_GT(empties, 0);
  EXPECT_GT(blanksOnly, 0);
  EXPECT_GT(padded, 0);
  EXPECT_GT(innerBlanks, 0);
  EXPECT_GT(apostrophes, 0);
}

// Every common word is found in the picked fields of some records, so a
// search of the demo database shows real hits.
TEST_F(DemoDataTest, CommonWordsAppearInPickedFields) {
  for (const char* word : {"合同", "北京", "会议", "采购", "2024", "管理"}) {
    int records = 0;
    for (const DemoSystem& system : systems()) {
      for (const std::vector<DemoValue>& record : system.records) {
        // any_of adds 1 at most, so a record with the word in several picked fields counts once.
        records += std::any_of(system.picks.begin(), system.picks.end(), [&](const auto& pick) {
          const DemoValue& value = record[ColumnIndex(system, pick)];
          return value && value->find(word) != std::string::npos;
        });
      }
    }
    // The ten records are a total over all four tables; a word may be missing from one of them.
    EXPECT_GE(records, 10) << word;
  }
}

TEST_F(DemoDataTest, MainTableDefinitionKeysTheRecordIdentifier) {
  const TableDefinition table = DemoTableDefinition(systems().front());
  EXPECT_EQ(table.database, kDataDatabase);
  EXPECT_EQ(table.name, "CONTRACT");
  // rfind with position 0 can match only at the very start, so 0 means the statement begins with
  // this text. Spacing and letter case count.
  EXPECT_EQ(table.createStatement.rfind("Create Table CONTRACT (CT00 INTEGER PRIMARY KEY NOT NULL, "
                                        "CT01 VARCHAR(255), ",
                                        0),
            0u)
      << table.createStatement;
}

}  // namespace
}  // namespace pavex::host
