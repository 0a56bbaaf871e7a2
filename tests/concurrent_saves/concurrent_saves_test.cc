// Users who save the field-selection dialog at the same moment: N `pavex
// host` processes open the dialog on the same system, hold inside it until
// one instant, and save. After every round XTJS holds each pick of a save
// that reported success exactly once and nothing of a save that reported
// failure; saves of different fields all succeed.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "host_process.h"
#include "hostkit/db_connection.h"
#include "hostkit/stored_tables.h"

namespace pavex::testing {
namespace {

using host::DbConnection;
using nlohmann::json;

// Rounds per case. The sanitizer build, whose every process is several
// times slower, looks at memory rather than at the data: a few rounds do.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kRounds = 10;
#else
constexpr int kRounds = 50;
#endif
constexpr int kFields = 24;  // F01 .. F24 of the system CONTRACT

enum class Race {
  kSamePick,          // every user chooses the same field
  kDifferentPicks,    // each user chooses a field of his own
  kAddAgainstRemove,  // half choose a field each, half move a stored one back
};

// Where the users' databases are.
struct Backend {
  const char* name;  // in the test's name
  // The environment variables with the targets, separated by commas: user
  // U works on the target U modulo their number, the test itself on the
  // first. nullptr: SQLite files of the test's own.
  const char* variables;
  // Nodes of a Galera cluster: every read of the test waits until its node
  // has applied what the cluster committed before it.
  bool cluster;
};

struct RaceCase {
  Backend backend;
  Race race;
  int users;
};

std::vector<std::string> split(const std::string& text) {
  std::vector<std::string> words;
  for (size_t at = 0; at <= text.size();) {
    const size_t comma = std::min(text.find(',', at), text.size());
    words.push_back(text.substr(at, comma - at));
    at = comma + 1;
  }
  return words;
}

std::string field(int number) { return (number < 10 ? "F0" : "F") + std::to_string(number); }

double unixSeconds() {
  return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// What one user did in a round and what his host reported.
struct UserRound {
  enum class Move { kChoose, kMoveBack } move = Move::kChoose;
  std::string key;  // the field, as the dialog showed it at that position
  bool saved = false;
  std::string message;  // the message box's text, if one was shown
};

class ConcurrentSavesTest : public ::testing::TestWithParam<RaceCase> {
 protected:
  void SetUp() override {
    const Backend& backend = GetParam().backend;
    if (backend.variables) {
      for (const std::string& variable : split(backend.variables)) {
        const char* target = std::getenv(variable.c_str());
        if (!target || !*target) {
          GTEST_SKIP() << variable << " is not set (scripts/servers run -- COMMAND)";
        }
        targets_.push_back(target);
      }
    } else {
      char folder[] = "/tmp/pavex-saves-XXXXXX";
      ASSERT_NE(mkdtemp(folder), nullptr);
      folder_ = folder;
      targets_.push_back("sqlite:" + folder_);
    }
    for (const std::string& target : targets_) {
      std::string error;
      nodes_.push_back(DbConnection::open(target, host::DbAccess::kReadWrite, &error));
      ASSERT_TRUE(nodes_.back()) << error;
      if (backend.cluster) {
        ASSERT_TRUE(nodes_.back()->execute("Set Session wsrep_sync_wait = 1"))
            << nodes_.back()->lastError();
      }
    }
    db_ = nodes_.front().get();
    createTables();
    for (int u = 0; u < GetParam().users; ++u) {
      users_.push_back(std::make_unique<HostProcess>(PAVEX_COMMAND));
      ASSERT_TRUE(users_.back()->started());
      HostProcess& host = *users_.back();
      host.send(json::array({"connect", targets_[u % targets_.size()]}));
      host.send(json::array({"create"}));
      host.send(json::array({"Init", 1}));
      host.send(json::array({"AddChooseItem", "CONTRACT", "合同"}));
      std::vector<json> lines;
      ASSERT_TRUE(host.readCompletions(4, std::chrono::seconds(30), &lines));
      for (const json& line : lines) ASSERT_EQ(line[0], "done") << line;
    }
  }

  void TearDown() override {
    users_.clear();
    if (db_ && GetParam().backend.variables) dropTables();
    db_ = nullptr;
    nodes_.clear();
    if (!folder_.empty()) std::filesystem::remove_all(folder_);
  }

  void run(const std::string& database, const std::string& sql) {
    ASSERT_TRUE(db_->use(database)) << db_->lastError();
    ASSERT_TRUE(db_->execute(sql)) << sql << ": " << db_->lastError();
  }

  void dropTables() {
    for (const host::TableDefinition& table : host::StoredTables()) {
      if (db_->use(table.database)) (void)db_->execute("Drop Table If Exists " + table.name);
    }
  }

  // The stored tables as init-db makes them; CONTRACT's catalog: F01..F24
  // and its four special columns.
  void createTables() {
    dropTables();
    for (const host::TableDefinition& table : host::StoredTables()) {
      run(table.database, table.createStatement);
      if (!table.keyStatement.empty()) run(table.database, table.keyStatement);
    }
    run(host::kSystemDatabase,
        "Insert Into SMTN (ST01, ST02, ST08, ST09, ST10, ST11) Values "
        "('CONTRACT', '合同', 'CT00', 'CT97', 'CT98', 'CT99')");
    std::string columns = "('CONTRACT', 'CT00', '编号')";
    for (int f = 1; f <= kFields; ++f) {
      columns += ", ('CONTRACT', '" + field(f) + "', '字段" + std::to_string(f) + "')";
    }
    run(host::kSystemDatabase, "Insert Into SMCN (SC01, SC02, SC03) Values " + columns);
  }

  // XTJS at the start of a round: another system's row with the greatest
  // number, and CONTRACT's stored fields (the second half of them when
  // users move fields back); every fourth round of users who only choose
  // starts from an empty table, where no row yet holds a number.
  std::map<std::string, int> resetSettings(int round) {
    run(host::kDataDatabase, "Delete From XTJS");
    std::map<std::string, int> stored;
    if (GetParam().race != Race::kAddAgainstRemove && round % 4 == 0) return stored;
    std::string rows = "(" + std::to_string(100 + round) + ", 0, 'OTHER', 'X', '其他')";
    const int first = GetParam().race == Race::kAddAgainstRemove ? kFields / 2 + 1 : kFields;
    for (int f = first; f <= kFields; ++f) {
      rows += ", (" + std::to_string(f) + ", 0, 'CONTRACT', '" + field(f) + "', '字段" +
              std::to_string(f) + "')";
      stored[field(f)] = 1;
    }
    run(host::kDataDatabase, "Insert Into XTJS (CL00, CLPS, JS01, JS02, JS03) Values " + rows);
    // Every node has the round's settings before a user opens the dialog.
    for (const std::unique_ptr<DbConnection>& node : nodes_) {
      std::vector<host::TextRow> count;
      EXPECT_TRUE(node->use(host::kDataDatabase) &&
                  node->query("Select Count(*) From XTJS", 1, &count))
          << node->lastError();
    }
    return stored;
  }

  // CONTRACT's fields in XTJS, each with the number of its rows.
  std::map<std::string, int> storedFields() {
    std::map<std::string, int> stored;
    std::vector<host::TextRow> rows;
    EXPECT_TRUE(db_->use(host::kDataDatabase));
    EXPECT_TRUE(db_->query("Select JS02 From XTJS Where JS01 = 'CONTRACT'", 1, &rows))
        << db_->lastError();
    for (const host::TextRow& row : rows) ++stored[row[0]];
    return stored;
  }

  // User U's move in this race: which list, and the position in it.
  std::pair<UserRound::Move, int> moveOf(int u) const {
    switch (GetParam().race) {
      case Race::kSamePick:
        return {UserRound::Move::kChoose, 1};
      case Race::kDifferentPicks:
        return {UserRound::Move::kChoose, u + 1};
      case Race::kAddAgainstRemove:
        return {u % 2 == 0 ? UserRound::Move::kChoose : UserRound::Move::kMoveBack, u / 2 + 1};
    }
    return {UserRound::Move::kChoose, 1};
  }

  // Every user opens the dialog, holds inside it until AT, makes his move
  // and saves.
  void startRound(double at) {
    for (size_t u = 0; u < users_.size(); ++u) {
      HostProcess& host = *users_[u];
      const auto [move, position] = moveOf(static_cast<int>(u));
      host.send(json::array({"on", "LoadFinishSelectedFields", 1, {"inspect", "frmSet"}}));
      host.send(json::array({"on", "LoadFinishSelectedFields", 1, {"until", at}}));
      const bool choose = move == UserRound::Move::kChoose;
      host.send(json::array({"ui", "itemclick", choose ? "lstCanChoose" : "lstChose", position}));
      host.send(json::array({"ui", "click", "cmdMoveItem", choose ? 0 : 1}));
      host.send(json::array({"ui", "click", "cmdSave"}));
      host.send(json::array({"FieldsSet"}));
    }
  }

  // What user U did and was told, from the lines of his host.
  UserRound finishRound(int u) {
    std::vector<json> lines;
    EXPECT_TRUE(users_[u]->readCompletions(8, std::chrono::seconds(60), &lines))
        << "user " << u << " did not finish";
    UserRound round;
    const auto [move, position] = moveOf(u);
    round.move = move;
    round.saved = true;
    for (const json& line : lines) {
      if (line[0] == "ui-message") {
        round.message = line[2];
        round.saved = false;
      }
      if (line[0] == "error") ADD_FAILURE() << "user " << u << ": " << line;
      if (line[0] != "done" || !line[1].is_object() || !line[1].contains("lists")) continue;
      for (const json& pair : line[1]["lists"]) {
        if (pair["canChoose"]["tag"] != "CONTRACT") continue;
        const json& items = pair[move == UserRound::Move::kChoose ? "canChoose" : "chose"]["items"];
        if (position <= static_cast<int>(items.size())) round.key = items[position - 1]["key"];
      }
    }
    EXPECT_FALSE(round.key.empty()) << "user " << u << ": no field at position " << position;
    return round;
  }

  std::string folder_;
  std::vector<std::string> targets_;
  std::vector<std::unique_ptr<DbConnection>> nodes_;  // one per target
  DbConnection* db_ = nullptr;                        // the first
  std::vector<std::unique_ptr<HostProcess>> users_;
};

TEST_P(ConcurrentSavesTest, EveryReportedSaveIsStoredOnceAndNothingOfAFailedOne) {
  const bool allMustSucceed = GetParam().race != Race::kSamePick;
  int failedSaves = 0;
  for (int round = 0; round < kRounds && !HasFailure(); ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    std::map<std::string, int> expected = resetSettings(round);
    // Long enough for every host to have its dialog open and loaded.
    startRound(unixSeconds() + 0.04 + 0.01 * GetParam().users);
    std::vector<UserRound> rounds;
    for (int u = 0; u < GetParam().users; ++u) rounds.push_back(finishRound(u));
    for (int u = 0; u < GetParam().users; ++u) {
      const UserRound& r = rounds[u];
      if (!r.saved) ++failedSaves;
      if (allMustSucceed) {
        EXPECT_TRUE(r.saved) << "user " << u << ": " << r.message;
      }
      if (!r.saved) continue;
      if (r.move == UserRound::Move::kChoose) {
        expected[r.key] = 1;
      } else {
        expected.erase(r.key);
      }
    }
    EXPECT_EQ(storedFields(), expected);
  }
  std::cout << GetParam().backend.name << ": " << kRounds << " rounds of " << GetParam().users
            << " users, " << failedSaves << " saves reported failure\n";
}

std::vector<RaceCase> Cases() {
  std::vector<RaceCase> cases;
  for (const Backend& backend : std::vector<Backend>{PAVEX_SAVE_RACE_BACKENDS}) {
    for (Race race : {Race::kSamePick, Race::kDifferentPicks, Race::kAddAgainstRemove}) {
      for (int users : {2, 4, 8}) cases.push_back({backend, race, users});
    }
  }
  return cases;
}

std::string CaseName(const ::testing::TestParamInfo<RaceCase>& info) {
  const char* race = info.param.race == Race::kSamePick         ? "SamePick"
                     : info.param.race == Race::kDifferentPicks ? "DifferentPicks"
                                                                : "AddAgainstRemove";
  return std::string(info.param.backend.name) + "_" + race + "_" + std::to_string(info.param.users);
}

INSTANTIATE_TEST_SUITE_P(Races, ConcurrentSavesTest, ::testing::ValuesIn(Cases()), CaseName);

}  // namespace
}  // namespace pavex::testing
