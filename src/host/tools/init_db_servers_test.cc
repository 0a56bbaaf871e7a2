// init-db on the database servers of scripts/servers: every test runs once
// per server whose target is in the environment (scripts/servers run --
// ctest -L servers), and is skipped for a server whose target is not.
//
// The tests work on the tables that init-db makes (SMTN, SMCN, XTJS and the
// demo systems' tables), dropped before and after each test; the tests on
// the servers take turns (the lock pavex_servers), so no other uses them.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "host/demo/demo_data.h"
#include "host/tools/index_command.h"
#include "host/tools/init_db.h"
#include "host/tools/settings_upgrade.h"
#include "hostkit/db_connection.h"
#include "hostkit/stored_tables.h"
#include "platform/zavazaz/testing/test_servers.h"
#include "zavazaz/zavazaz_testing.h"

namespace pavex::host {
namespace {

using zavazaz::testing::kTestServers;
using zavazaz::testing::TestServer;

// Every table that init-db may create, in creation order.
std::vector<TableDefinition> EveryTable() {
  std::vector<TableDefinition> tables(StoredTables().begin(), StoredTables().end());
  for (const DemoSystem& system : DemoSystems()) tables.push_back(DemoTableDefinition(system));
  return tables;
}

class InitDbServerTest : public ::testing::TestWithParam<TestServer> {
 protected:
  void SetUp() override {
    zavazaz::testing::TargetOrSkip(GetParam(), &target_);
    if (target_.empty()) return;
    dropEveryTable();
  }

  void TearDown() override {
    zvz_InjectFault(0, ZVZ_FAULT_OFF);
    if (!target_.empty()) dropEveryTable();
  }

  std::unique_ptr<DbConnection> connect() {
    std::string error;
    std::unique_ptr<DbConnection> db = DbConnection::open(target_, DbAccess::kReadWrite, &error);
    EXPECT_TRUE(db) << error;
    return db;
  }

  void dropEveryTable() {
    const std::unique_ptr<DbConnection> db = connect();
    if (!db) return;
    for (const TableDefinition& table : EveryTable()) {
      ASSERT_TRUE(db->use(table.database)) << db->lastError();
      ASSERT_TRUE(db->execute("Drop Table If Exists " + table.name)) << db->lastError();
    }
  }

  // The tables of EveryTable() that the server holds, as DATABASE.NAME.
  std::set<std::string> present() {
    std::set<std::string> names;
    const std::unique_ptr<DbConnection> db = connect();
    for (const TableDefinition& table : EveryTable()) {
      EXPECT_TRUE(db && db->use(table.database));
      if (db && db->hasTable(table.name)) names.insert(table.database + "." + table.name);
    }
    return names;
  }

  // The value of a query of one row and one column in DATABASE.
  std::string value(const std::string& database, const std::string& sql) {
    const std::unique_ptr<DbConnection> db = connect();
    std::vector<TextRow> rows;
    if (!db || !db->use(database) || !db->query(sql, 1, &rows) || rows.size() != 1) {
      ADD_FAILURE() << sql << ": " << (db ? db->lastError() : "no connection");
      return "?";
    }
    return rows[0][0];
  }

  std::string target_;
};

TEST_P(InitDbServerTest, CreatesTheDemoDatabase) {
  std::string message;
  ASSERT_EQ(InitDatabase(target_, InitContents::kDemo, &message), InitOutcome::kCreated) << message;
  size_t picks = 0;
  for (const DemoSystem& system : DemoSystems()) {
    SCOPED_TRACE(system.table);
    EXPECT_EQ(value(kDataDatabase, "Select Count(*) From " + system.table),
              std::to_string(system.records.size()));
    // Chinese text round-trips unchanged, and NULL stays NULL.
    EXPECT_EQ(
        value(kSystemDatabase, "Select ST02 From SMTN Where ST01 = " + SqlLiteral(system.table)),
        system.description);
    const std::string& firstColumn = system.columns[1].name;
    EXPECT_EQ(value(kDataDatabase, "Select " + firstColumn + " From " + system.table + " Where " +
                                       system.idColumn() + " = 1"),
              system.records[0][1].value_or(""));
    EXPECT_EQ(value(kSystemDatabase,
                    "Select Count(*) From SMCN Where SC01 = " + SqlLiteral(system.table)),
              std::to_string(system.columns.size()));
    picks += system.picks.size();
  }
  EXPECT_EQ(value(kDataDatabase, "Select Count(*) From XTJS"), std::to_string(picks));
  EXPECT_EQ(value(kDataDatabase, "Select Max(CL00) From XTJS"), std::to_string(picks));

  EXPECT_EQ(InitDatabase(target_, InitContents::kTablesOnly, &message), InitOutcome::kRefused);
  EXPECT_NE(message.find("TESK_SYS.SMTN"), std::string::npos) << message;
  EXPECT_EQ(value(kDataDatabase, "Select Count(*) From XTJS"), std::to_string(picks));
}

// A settings table made before its unique key, holding repeats of a field
// (one in another case): the upgrade keeps each field's first row and adds
// the key, and a second upgrade changes nothing.
TEST_P(InitDbServerTest, UpgradeRemovesRepeatsAndAddsTheKey) {
  {
    const std::unique_ptr<DbConnection> db = connect();
    ASSERT_TRUE(db && db->use(kDataDatabase));
    for (const TableDefinition& table : StoredTables()) {
      if (table.name == "XTJS") {
        ASSERT_TRUE(db->execute(table.createStatement)) << db->lastError();
      }
    }
    ASSERT_TRUE(
        db->execute("Insert Into XTJS Values (7, 0, 'CONTRACT', 'CT02', '甲'), "
                    "(3, 0, 'CONTRACT', 'CT02', '甲'), (5, 0, 'CONTRACT', 'CT05', '乙'), "
                    "(4, 0, 'DOC', 'CT02', '丙'), (9, 0, 'contract', 'ct02', '甲')"))
        << db->lastError();
  }
  for (const char* removed : {"removed 2 repeated rows", "removed 0 repeated rows"}) {
    std::string message;
    ASSERT_EQ(UpgradeSettings(target_, &message), UpgradeOutcome::kUpgraded) << message;
    EXPECT_NE(message.find(removed), std::string::npos) << message;
    EXPECT_EQ(value(kDataDatabase, "Select Count(*) From XTJS"), "3");
    EXPECT_EQ(value(kDataDatabase, "Select Sum(CL00) From XTJS"), "12");  // 3, 4, 5
  }
  const std::unique_ptr<DbConnection> db = connect();
  ASSERT_TRUE(db && db->use(kDataDatabase));
  EXPECT_FALSE(db->execute("Insert Into XTJS Values (10, 0, 'DOC', 'CT02', '丙')"));
}

// Every call into the library failing in turn: the outcome is the whole
// creation or nothing at all, also where the server commits each CREATE
// TABLE by itself. When even the undoing fails (every call failing from
// some point on), the message names every table that may be left.
TEST_P(InitDbServerTest, FailedCreationKeepsNothing) {
  for (const zvz_FaultMode mode : {ZVZ_FAULT_TRANSIENT, ZVZ_FAULT_PERSISTENT}) {
    for (int after = 0;; ++after) {
      SCOPED_TRACE((mode == ZVZ_FAULT_TRANSIENT ? "transient" : "persistent") +
                   std::string(" fault after calls: ") + std::to_string(after));
      std::string message;
      zvz_InjectFault(after, mode);
      const InitOutcome outcome = InitDatabase(target_, InitContents::kTablesOnly, &message);
      const bool faulted = zvz_InjectedFaultCount() > 0;
      zvz_InjectFault(0, ZVZ_FAULT_OFF);
      const std::set<std::string> tables = present();
      if (outcome == InitOutcome::kCreated) {
        EXPECT_EQ(tables,
                  (std::set<std::string>{"TESK_SYS.SMTN", "TESK_SYS.SMCN", "TESK_DATA.XTJS"}));
      } else {
        EXPECT_EQ(outcome, InitOutcome::kDatabaseError) << message;
        for (const std::string& table : tables) {
          EXPECT_NE(message.find(table), std::string::npos) << table << " left: " << message;
        }
        if (mode == ZVZ_FAULT_TRANSIENT) {
          EXPECT_EQ(tables, std::set<std::string>()) << message;
        }
      }
      EXPECT_EQ(zvz_OpenStatementCount(0), 0);
      dropEveryTable();
      if (!faulted) break;
    }
  }
}

// pavex index on the demo database: one trigram index per chosen field of
// every system on PostgreSQL, a second run makes none, --drop removes them;
// on MariaDB nothing changes.
TEST_P(InitDbServerTest, IndexMakesTrigramIndexesWhereTheServerHasThem) {
  std::string message;
  ASSERT_EQ(InitDatabase(target_, InitContents::kDemo, &message), InitOutcome::kCreated) << message;
  const auto run = [&](std::vector<std::string> args, std::string* out) {
    args.insert(args.begin(), {"--target", target_});
    std::ostringstream report;
    std::ostringstream diagnostics;
    const int status = RunIndex(args, report, diagnostics);
    *out = report.str();
    return status;
  };
  const auto lines = [](const std::string& text, const std::string& word) {
    size_t count = 0;
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
      ++count;
    }
    return count;
  };
  const std::string indexes =
      "Select Count(*) From pg_indexes Where schemaname = 'tesk_data' And indexname Like "
      "'pavex^_trgm^_%' Escape '^'";
  std::string out;
  if (std::string(GetParam().name) != "PostgreSql") {
    EXPECT_EQ(run({}, &out), 0);
    EXPECT_NE(out.find("no index that serves"), std::string::npos) << out;
    return;
  }
  ASSERT_EQ(run({}, &out), 0) << out;
  const size_t created = lines(out, ": created ");
  EXPECT_GT(created, 0u) << out;
  EXPECT_EQ(value(kDataDatabase, indexes), std::to_string(created));
  ASSERT_EQ(run({}, &out), 0);
  EXPECT_NE(out.find("nothing created"), std::string::npos) << out;
  EXPECT_EQ(lines(out, "already indexed"), created);
  EXPECT_EQ(run({"--system", "no-such"}, &out), 2);  // not a plain name
  ASSERT_EQ(run({"--drop"}, &out), 0);
  EXPECT_EQ(lines(out, ": dropped "), created);
  EXPECT_EQ(value(kDataDatabase, indexes), "0");
  ASSERT_EQ(run({"--drop"}, &out), 0);
  EXPECT_NE(out.find("nothing dropped"), std::string::npos) << out;
}

INSTANTIATE_TEST_SUITE_P(Servers, InitDbServerTest, ::testing::ValuesIn(kTestServers),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace pavex::host
