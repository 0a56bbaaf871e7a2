/*
 * Tests init-db and the settings upgrade on SQLite databases in temporary folders. Most tests
 * create a database through InitDatabase or RunInitDb, then look into its files with plain SQL, so
 * the result is judged by what is stored and not only by the message. They cover the tables and
 * their unique keys, the upgrade of a table with repeats, the refusal to touch existing tables,
 * injected library faults, the demo contents and the command line. The demo tests share one
 * database that is made once and then only read, while the others make their own folder.
 */
#include "host/tools/init_db.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <sstream>

#include "host/demo/demo_data.h"
#include "host/tools/settings_upgrade.h"
#include "host/tools/testing/db_tools_test_support.h"
#include "zavazaz/zavazaz_testing.h"

namespace pavex::host {
namespace {

using testing::ReadFile;
using testing::SqlRows;
using testing::TempFolder;
using testing::WriteFile;

// Each database is a file of its own in the folder. A missing file gives an empty set, which lets
// the fault tests compare with "no tables" whether or not the file was made. SQLite's own tables
// are left out by their name prefix.
std::set<std::string> Tables(const std::string& folder, const std::string& database) {
  std::set<std::string> names;
  if (!std::filesystem::exists(folder + "/" + database + ".db")) return names;
  for (const auto& row : ReadFile(folder, database,
                                  "SELECT name FROM sqlite_schema WHERE type = 'table' AND "
                                  "name NOT LIKE 'sqlite%'")) {
    names.insert(*row[0]);
  }
  return names;
}

// TABLE is pasted behind FROM, so a caller can add a condition, as in "XTJS WHERE CL00 = 900". A
// query without rows gives "?", which equals no count.
std::string Count(const std::string& folder, const std::string& database,
                  const std::string& table) {
  const SqlRows rows = ReadFile(folder, database, "SELECT count(*) FROM " + table);
  return rows.empty() ? "?" : *rows[0][0];
}

InitOutcome Init(const TempFolder& folder, InitContents contents, std::string* message) {
  return InitDatabase(folder.target(), contents, message);
}

TEST(InitDatabaseTest, CreatesTheStoredTablesEmpty) {
  TempFolder folder;
  // Several levels of this path are missing, so creation has to make the parent folders too.
  const std::string nested = folder.path() + "/not/yet/there";
  std::string message;
  ASSERT_EQ(InitDatabase("sqlite:" + nested, InitContents::kTablesOnly, &message),
            InitOutcome::kCreated)
      << message;
  // The set sorts its names, so these checks say nothing about order; the message check below
  // does, as it expects the order of creation.
  EXPECT_EQ(Tables(nested, "TESK_SYS"), (std::set<std::string>{"SMCN", "SMTN"}));
  EXPECT_EQ(Tables(nested, "TESK_DATA"), (std::set<std::string>{"XTJS"}));
  EXPECT_EQ(Count(nested, "TESK_SYS", "SMTN"), "0");
  EXPECT_EQ(Count(nested, "TESK_DATA", "XTJS"), "0");
  EXPECT_NE(message.find("TESK_SYS.SMTN, TESK_SYS.SMCN, TESK_DATA.XTJS"), std::string::npos)
      << message;
}

TEST(InitDatabaseTest, TablesHaveTheColumnsTheComponentUses) {
  TempFolder folder;
  std::string message;
  ASSERT_EQ(Init(folder, InitContents::kTablesOnly, &message), InitOutcome::kCreated) << message;
  // Maps a table to its database and its column names, joined by blanks.
  const std::map<std::string, std::pair<std::string, std::string>> columns = {
      {"SMTN", {"TESK_SYS", "ST01 ST02 ST08 ST09 ST10 ST11"}},
      {"SMCN", {"TESK_SYS", "SC01 SC02 SC03"}},
      {"XTJS", {"TESK_DATA", "CL00 CLPS JS01 JS02 JS03"}},
  };
  for (const auto& [table, expected] : columns) {
    std::string names;
    for (const auto& row : ReadFile(folder.path(), expected.first,
                                    "SELECT name FROM pragma_table_info('" + table + "')")) {
      names += (names.empty() ? "" : " ") + *row[0];
    }
    EXPECT_EQ(names, expected.second) << table;
  }
}

TEST(InitDatabaseTest, SettingsRowNumberIsUnique) {
  TempFolder folder;
  std::string message;
  ASSERT_EQ(Init(folder, InitContents::kTablesOnly, &message), InitOutcome::kCreated) << message;
  EXPECT_TRUE(WriteFile(folder.path(), "TESK_DATA",
                        "INSERT INTO XTJS VALUES (1, 0, 'CONTRACT', 'CT01', '合同名称')"));
  // Only the row number 1 is repeated; system and field differ, so the failure must come from the
  // key on CL00.
  EXPECT_FALSE(WriteFile(folder.path(), "TESK_DATA",
                         "INSERT INTO XTJS VALUES (1, 0, 'MEETING', 'MT01', '会议名称')"));
}

TEST(InitDatabaseTest, AFieldOfASystemIsStoredOnce) {
  TempFolder folder;
  std::string message;
  ASSERT_EQ(Init(folder, InitContents::kTablesOnly, &message), InitOutcome::kCreated) << message;
  EXPECT_TRUE(WriteFile(folder.path(), "TESK_DATA",
                        "INSERT INTO XTJS VALUES (1, 0, 'CONTRACT', 'CT01', '合同名称')"));
  // The row number is new, so only the repeated pair of system and field can make this fail.
  EXPECT_FALSE(WriteFile(folder.path(), "TESK_DATA",
                         "INSERT INTO XTJS VALUES (2, 0, 'CONTRACT', 'CT01', '合同名称')"));
  // The same field name under another system is accepted: the key covers the pair, not the field
  // alone.
  EXPECT_TRUE(WriteFile(folder.path(), "TESK_DATA",
                        "INSERT INTO XTJS VALUES (3, 0, 'MEETING', 'CT01', '名称')"));
}

// A settings table made before its unique key, holding repeats.
struct UpgradeCase {
  const char* name;
  std::vector<const char*> rows;  // "CL00 JS01 JS02"
  std::string kept;               // the CL00 left, in order
  const char* removed;            // in the message
};

// In RepeatsKeepTheFirst the pair CONTRACT, CT02 has the rows 7, 3 and 9. The lowest number stays,
// not the one inserted first, so 7 and 9 go and 3, 4, 5 are left. In the last case the pairs
// differ only in case and count as one.
const UpgradeCase kUpgradeCases[] = {
    {"Empty", {}, "", "removed 0 repeated rows"},
    {"NoRepeats",
     {"1 CONTRACT CT02", "2 CONTRACT CT05", "3 DOC CT02"},
     "1 2 3",
     "removed 0 repeated rows"},
    {"RepeatsKeepTheFirst",
     {"7 CONTRACT CT02", "3 CONTRACT CT02", "5 CONTRACT CT05", "4 DOC CT02", "9 CONTRACT CT02"},
     "3 4 5",
     "removed 2 repeated rows"},
    {"CaseDoesNotMatter", {"1 CONTRACT CT02", "2 contract ct02"}, "1", "removed 1 repeated row"},
};

class UpgradeTest : public ::testing::TestWithParam<UpgradeCase> {};

TEST_P(UpgradeTest, RemovesTheRepeatsAndAddsTheKey) {
  TempFolder folder;
  std::string message;
  ASSERT_EQ(Init(folder, InitContents::kTablesOnly, &message), InitOutcome::kCreated) << message;
  // A new database already has the unique key, which would reject the repeats, so it is dropped to
  // get a table as it was before the key.
  ASSERT_TRUE(WriteFile(folder.path(), "TESK_DATA", "DROP INDEX XTJS_PICK"));
  for (const char* row : GetParam().rows) {
    std::istringstream words(row);
    std::string cl00, js01, js02;
    // Splits a row such as "7 CONTRACT CT02" at its blanks into number, system and field.
    words >> cl00 >> js01 >> js02;
    ASSERT_TRUE(WriteFile(
        folder.path(), "TESK_DATA",
        "INSERT INTO XTJS VALUES (" + cl00 + ", 0, '" + js01 + "', '" + js02 + "', '说明')"));
  }
  // The second run finds no repeats and the key in place; it must succeed again, report 0 removed
  // and leave the same rows.
  for (int run = 0; run < 2; ++run) {
    ASSERT_EQ(UpgradeSettings(folder.target(), &message), UpgradeOutcome::kUpgraded) << message;
    EXPECT_NE(message.find(run == 0 ? GetParam().removed : "removed 0 repeated rows"),
              std::string::npos)
        << message;
    std::string kept;
    // Sorted by CL00, so the list does not depend on the order of insertion.
    for (const auto& row :
         ReadFile(folder.path(), "TESK_DATA", "SELECT CL00 FROM XTJS ORDER BY 1")) {
      kept += (kept.empty() ? "" : " ") + *row[0];
    }
    EXPECT_EQ(kept, GetParam().kept) << "run " << run;
  }
  // Shows that the key is back: a new pair goes in once, and the same pair under another row
  // number is refused.
  EXPECT_TRUE(
      WriteFile(folder.path(), "TESK_DATA", "INSERT INTO XTJS VALUES (100, 0, 'NEW', 'A', '甲')"));
  EXPECT_FALSE(
      WriteFile(folder.path(), "TESK_DATA", "INSERT INTO XTJS VALUES (101, 0, 'NEW', 'A', '甲')"));
}

INSTANTIATE_TEST_SUITE_P(Cases, UpgradeTest, ::testing::ValuesIn(kUpgradeCases),
                         [](const auto& p) { return std::string(p.param.name); });

// Needs no parameter, so it is a plain TEST. The parameterized tests run under the prefix Cases/,
// which keeps the names apart.
TEST(UpgradeTest, ADatabaseWithoutSettingsIsAnError) {
  TempFolder folder;
  std::string message;
  // The folder is empty, since init-db has not run in it; the upgrade must report this and not
  // create the table.
  EXPECT_EQ(UpgradeSettings(folder.target(), &message), UpgradeOutcome::kDatabaseError);
  EXPECT_NE(message.find("has no TESK_DATA.XTJS"), std::string::npos) << message;
}

// Two creations in a row on one folder, of which the second must be refused.
struct RefusalCase {
  const char* name;
  InitContents first;
  InitContents second;
  const char* named;  // a table the refusal names
};

// DemoOverTables finds only the stored tables, so one of those is named. DemoTwice names CONTRACT,
// a table that only the demo creates, which shows that demo tables are checked too.
const RefusalCase kRefusalCases[] = {
    {"TablesTwice", InitContents::kTablesOnly, InitContents::kTablesOnly, "TESK_DATA.XTJS"},
    {"DemoOverTables", InitContents::kTablesOnly, InitContents::kDemo, "TESK_SYS.SMTN"},
    {"DemoTwice", InitContents::kDemo, InitContents::kDemo, "TESK_DATA.CONTRACT"},
};

class RefusalTest : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(RefusalTest, NeverTouchesExistingData) {
  TempFolder folder;
  std::string message;
  ASSERT_EQ(Init(folder, GetParam().first, &message), InitOutcome::kCreated) << message;
  // A row that init-db did not make. The number 900 must be clear of the demo's settings rows,
  // which count up from 1, or this insert would fail.
  ASSERT_TRUE(WriteFile(folder.path(), "TESK_DATA",
                        "INSERT INTO XTJS VALUES (900, 0, 'MINE', 'MY01', '我的')"));
  const std::string before = Count(folder.path(), "TESK_DATA", "XTJS");

  // The message still holds the text of the first creation, so the checks below rely on the
  // refusal replacing it.
  EXPECT_EQ(Init(folder, GetParam().second, &message), InitOutcome::kRefused);
  EXPECT_NE(message.find(GetParam().named), std::string::npos) << message;
  EXPECT_NE(message.find("created nothing"), std::string::npos) << message;
  EXPECT_EQ(Count(folder.path(), "TESK_DATA", "XTJS"), before);
  // The total alone could hide a row that was replaced, so the added row is looked for by its
  // number.
  EXPECT_EQ(Count(folder.path(), "TESK_DATA", "XTJS WHERE CL00 = 900"), "1");
}

INSTANTIATE_TEST_SUITE_P(Repeats, RefusalTest, ::testing::ValuesIn(kRefusalCases),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(InitDatabaseTest, RefusesWhenOnlyOneTableExists) {
  TempFolder folder;
  std::string message;
  // Any one of the tables makes the database one that init-db leaves alone.
  ASSERT_EQ(Init(folder, InitContents::kTablesOnly, &message), InitOutcome::kCreated);
  // With SMTN and XTJS gone only SMCN is left, and one table is enough for a refusal.
  ASSERT_TRUE(WriteFile(folder.path(), "TESK_SYS", "DROP TABLE SMTN"));
  ASSERT_TRUE(WriteFile(folder.path(), "TESK_DATA", "DROP TABLE XTJS"));
  EXPECT_EQ(Init(folder, InitContents::kTablesOnly, &message), InitOutcome::kRefused);
  EXPECT_NE(message.find("TESK_SYS.SMCN"), std::string::npos) << message;
  // A missing table must not be listed as one that the database already holds.
  EXPECT_EQ(message.find("TESK_SYS.SMTN"), std::string::npos) << message;
  // The refusal must not fill the gap either: SMTN stays missing.
  EXPECT_EQ(Tables(folder.path(), "TESK_SYS"), (std::set<std::string>{"SMCN"}));
}

TEST(InitDatabaseTest, UnreachableTargetIsADatabaseError) {
  std::string message;
  // The scheme is unknown, so opening fails before any table is looked for.
  EXPECT_EQ(InitDatabase("nosuchscheme:x", InitContents::kTablesOnly, &message),
            InitOutcome::kDatabaseError);
  EXPECT_NE(message.find("cannot open nosuchscheme:x"), std::string::npos) << message;
}

// Every call into the library failing in turn: the outcome is either the
// whole creation or nothing at all.
class InitFaultTest : public ::testing::TestWithParam<zvz_FaultMode> {
 protected:
  // The fault setting takes no connection and outlasts a test, so it is switched off here even if
  // the test ends early.
  void TearDown() override { zvz_InjectFault(0, ZVZ_FAULT_OFF); }
};

// Round 0 fails the first call, round 1 the second, and so on, so the fault moves through the
// whole creation. The loop ends with the first round in which no fault was reached, because the
// creation then needed no more calls than were let through.
TEST_P(InitFaultTest, FailedCreationKeepsNothing) {
  for (int after = 0;; ++after) {
    SCOPED_TRACE("calls before the fault: " + std::to_string(after));
    // A new folder for each round, since tables left by the last one would turn the outcome into a
    // refusal.
    TempFolder folder;
    std::string message;
    zvz_InjectFault(after, GetParam());
    const InitOutcome outcome = Init(folder, InitContents::kTablesOnly, &message);
    // Read before the call that switches the injection off, so the count is that of this creation.
    const bool faulted = zvz_InjectedFaultCount() > 0;
    zvz_InjectFault(0, ZVZ_FAULT_OFF);
    // A round may succeed although a fault was hit; then all the tables must be there.
    if (outcome == InitOutcome::kCreated) {
      EXPECT_EQ(Tables(folder.path(), "TESK_SYS"), (std::set<std::string>{"SMCN", "SMTN"}));
      EXPECT_EQ(Tables(folder.path(), "TESK_DATA"), (std::set<std::string>{"XTJS"}));
    } else {
      EXPECT_EQ(outcome, InitOutcome::kDatabaseError) << message;
      EXPECT_FALSE(message.empty());
      // Tables gives an empty set for a missing file as well, so it does not matter whether the
      // failed creation left the file behind.
      EXPECT_EQ(Tables(folder.path(), "TESK_SYS"), std::set<std::string>());
      EXPECT_EQ(Tables(folder.path(), "TESK_DATA"), std::set<std::string>());
    }
    // Holds after success and failure alike: no path may leave a statement open.
    EXPECT_EQ(zvz_OpenStatementCount(0), 0);
    if (!faulted) break;
  }
}

// Runs the loop once with each of the two fault modes.
INSTANTIATE_TEST_SUITE_P(Modes, InitFaultTest,
                         ::testing::Values(ZVZ_FAULT_TRANSIENT, ZVZ_FAULT_PERSISTENT));

// The demo database is made once for the whole suite. Its tests share it, so they must only read.
class DemoDatabaseTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Held by pointer so that the folder is made and removed with the suite, not with the
    // program's static objects.
    folder_ = new TempFolder;
    std::string message;
    ASSERT_EQ(InitDatabase(folder_->target(), InitContents::kDemo, &message), InitOutcome::kCreated)
        << message;
  }
  static void TearDownTestSuite() { delete folder_; }

  static SqlRows Sys(const std::string& sql) { return ReadFile(folder_->path(), "TESK_SYS", sql); }
  static SqlRows Data(const std::string& sql) {
    return ReadFile(folder_->path(), "TESK_DATA", sql);
  }

  static TempFolder* folder_;
};

TempFolder* DemoDatabaseTest::folder_ = nullptr;

TEST_F(DemoDatabaseTest, HoldsEveryRecordOfTheSample) {
  for (const DemoSystem& system : DemoSystems()) {
    EXPECT_EQ(Count(folder_->path(), "TESK_DATA", system.table),
              std::to_string(system.records.size()));
  }
  // Values are stored as they were made: NULL stays NULL, blanks stay.
  EXPECT_NE(Count(folder_->path(), "TESK_DATA", "CONTRACT WHERE CT11 IS NULL"), "0");
  // Three blanks must stay three blanks, neither trimmed nor turned into NULL.
  EXPECT_NE(Count(folder_->path(), "TESK_DATA", "CONTRACT WHERE CT11 = '   '"), "0");
  // The doubled quote is SQL for a single one, so this finds a name with an apostrophe and shows
  // that the inserts quote it correctly.
  EXPECT_NE(Count(folder_->path(), "TESK_DATA", "CUSTOMER WHERE CU01 LIKE 'O''Brien %'"), "0");
}

TEST_F(DemoDatabaseTest, CatalogRowsNameRealColumns) {
  const SqlRows systems = Sys("SELECT ST01, ST02, ST08, ST09, ST10, ST11 FROM SMTN ORDER BY ST01");
  // One SMTN row for each demo system.
  ASSERT_EQ(systems.size(), 4u);
  for (const auto& row : systems) {
    const std::string table = *row[0];
    SCOPED_TRACE(table);
    std::set<std::string> columns;
    for (const auto& column : Data("SELECT name FROM pragma_table_info('" + table + "')")) {
      columns.insert(*column[0]);
    }
    std::set<std::string> described;
    for (const auto& column : Sys("SELECT SC02 FROM SMCN WHERE SC01 = '" + table + "'")) {
      described.insert(*column[0]);
    }
    // Equal sets check both directions: no column lacks a description, and no description names a
    // column that does not exist.
    EXPECT_EQ(described, columns);
    EXPECT_GE(columns.size(), 11u);
    // Positions 2 to 5 of the row are ST08 to ST11, which hold column names; 0 and 1 are the table
    // and its description.
    for (size_t i = 2; i < 6; ++i) {
      ASSERT_TRUE(row[i].has_value()) << "ST" << i;  // NULL would hide every candidate
      EXPECT_EQ(columns.count(*row[i]), 1u) << *row[i];
    }
    // ST08 names the record-id column, which ends in "00" in each demo system.
    EXPECT_EQ(row[2]->substr(row[2]->size() - 2), "00");
  }
}

// The component's own catalog statement offers every column but the four
// special ones, and every saved pick is one of them, described as in SMCN.
TEST_F(DemoDatabaseTest, PicksAreCandidatesOfTheCatalog) {
  // Kept outside the loop, so a row number used by two systems is found as well.
  std::set<std::string> rowNumbers;
  for (const DemoSystem& system : DemoSystems()) {
    SCOPED_TRACE(system.table);
    std::map<std::string, std::string> candidates;
    for (const auto& row :
         Sys("Select SC02, SC03 From SMCN, SMTN Where SC02 <> ST10 And SC02 <> ST11 And "
             "SC02 <> ST08 And SC02 <> ST09 And SC01 = ST01 And Upper(SC01) = '" +
             system.table + "'")) {
      candidates[*row[0]] = *row[1];
    }
    // The query leaves out the columns named in ST08 to ST11. They are four different ones, so
    // exactly four are missing.
    EXPECT_EQ(candidates.size(), system.columns.size() - 4);
    const SqlRows picks = Data("SELECT CL00, CLPS, JS02, JS03 FROM XTJS WHERE JS01 = '" +
                               system.table + "' ORDER BY CL00");
    ASSERT_EQ(picks.size(), system.picks.size());
    // The rows come sorted by CL00, and the numbers were given in the order of the picks, so row i
    // must be pick i.
    for (size_t i = 0; i < picks.size(); ++i) {
      EXPECT_TRUE(rowNumbers.insert(*picks[i][0]).second);
      EXPECT_EQ(*picks[i][1], "0");
      EXPECT_EQ(*picks[i][2], system.picks[i]);
      ASSERT_EQ(candidates.count(*picks[i][2]), 1u) << *picks[i][2];
      // The description stored with the pick must be the one the catalog gives for that column.
      EXPECT_EQ(*picks[i][3], candidates[*picks[i][2]]);
    }
  }
  // Numbered 1, 2, ... across all systems.
  EXPECT_EQ(*Data("SELECT min(CL00) || '-' || max(CL00) || '/' || count(*) FROM XTJS")[0][0],
            "1-" + std::to_string(rowNumbers.size()) + "/" + std::to_string(rowNumbers.size()));
}

// One command line with the exit status and a piece of text expected from it.
struct CommandCase {
  const char* name;
  std::vector<std::string> args;  // "@" stands for the folder
  int status;
  const char* output;  // a part of what the command wrote
};

// The target is given both as one word with "=" and as two words. Status 2 marks a wrong command
// line, and status 1 a correct one whose work failed, such as an upgrade without tables.
const CommandCase kCommandCases[] = {
    {"Creates", {"@"}, 0, "created TESK_SYS.SMTN"},
    {"CreatesDemo", {"--demo", "@"}, 0, "合同管理 (CONTRACT, 360 records)"},
    {"CreatesThroughTarget", {"--target=sqlite:@"}, 0, "in sqlite:"},
    {"Help", {"--help"}, 0, "usage: pavex init-db"},
    {"NoDirectory", {}, 2, "give DIR or --target TARGET"},
    {"TwoDirectories", {"@", "@"}, 2, "more than one DIR"},
    {"DirectoryAndTarget", {"@", "--target", "sqlite:@"}, 2, "not both"},
    {"UnknownOption", {"--force", "@"}, 2, "unknown option --force"},
    {"TargetWithoutValue", {"--target"}, 2, "--target needs a value"},
    {"UnreachableTarget", {"--target", "nosuchscheme:@"}, 1, "cannot open"},
    {"UpgradeWithoutTables", {"--upgrade", "@"}, 1, "has no TESK_DATA.XTJS"},
    {"UpgradeAndDemo", {"--upgrade", "--demo", "@"}, 2, "not both"},
};

class InitDbCommandTest : public ::testing::TestWithParam<CommandCase> {};

TEST_P(InitDbCommandTest, ExitStatusAndMessage) {
  TempFolder folder;
  std::vector<std::string> args;
  for (std::string arg : GetParam().args) {
    // Replaces each "@", so "sqlite:@" becomes "sqlite:" followed by the folder. The search starts
    // again from the front each time, so the folder's path must not contain "@" itself.
    for (size_t at; (at = arg.find('@')) != std::string::npos;) arg.replace(at, 1, folder.path());
    args.push_back(arg);
  }
  std::ostringstream out, err;
  EXPECT_EQ(RunInitDb(args, out, err), GetParam().status) << err.str();
  // Both streams are searched together, so this checks the text but not which stream it went to.
  EXPECT_NE((out.str() + err.str()).find(GetParam().output), std::string::npos)
      << out.str() << err.str();
}

INSTANTIATE_TEST_SUITE_P(CommandLines, InitDbCommandTest, ::testing::ValuesIn(kCommandCases),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(InitDbCommandTest, SecondRunIsRefusedWithStatusOne) {
  TempFolder folder;
  std::ostringstream out, err;
  // The vector is spelled out because a std::span cannot be made from a braced list in C++20.
  ASSERT_EQ(RunInitDb(std::vector<std::string>{folder.path()}, out, err), 0) << err.str();
  // Status 1 and not 2: the command line is right, but the tables are already there.
  EXPECT_EQ(RunInitDb(std::vector<std::string>{"--demo", folder.path()}, out, err), 1);
  EXPECT_NE(err.str().find("already holds"), std::string::npos) << err.str();
}

TEST(InitDbCommandTest, UpgradeAfterCreation) {
  TempFolder folder;
  std::ostringstream out, err;
  ASSERT_EQ(RunInitDb(std::vector<std::string>{folder.path()}, out, err), 0) << err.str();
  // A new database already has the key, so the upgrade has nothing to change and must still
  // succeed.
  EXPECT_EQ(RunInitDb(std::vector<std::string>{"--upgrade", folder.path()}, out, err), 0)
      << err.str();
  // Both runs write to the same stream, so the text looked for is one that the creation message
  // does not contain.
  EXPECT_NE(out.str().find("has its unique key XTJS_PICK"), std::string::npos) << out.str();
}

}  // namespace
}  // namespace pavex::host
