#include "sweep.h"

#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "hosted_component.h"
#include "pavex/ui/desktop.h"
#include "zavazaz/zavazaz.h"

namespace pavex::faults {

using Lines = std::vector<std::string>;
using Settings = std::vector<SettingsRow>;
using nlohmann::json;

// No sweep of the fixture needs more runs; a sweep that does never ends.
constexpr int kMostRuns = 2000;

// One run: the database as the fixture has it, a connection, and an
// instance with the three systems registered.
class SweepRun {
 public:
  SweepRun(SweepDatabase& database, ScriptedPlatform& platform, const FaultMaker& faults, int kind)
      : database_(database), target_(database.freshRun()), platform_(platform) {
    zvz_SetDbsFlag(kind);
    host_ = std::make_unique<HostedComponent>();
    connect();
    fault_ = faults(target_, hdbc_);
  }
  ~SweepRun() {
    fault_.reset();
    host_.reset();
    zvz_Disconnect(hdbc_);
  }

  HostedComponent& host() { return *host_; }
  ScriptedPlatform& platform() { return platform_; }
  Fault& fault() { return *fault_; }
  std::vector<SettingsRow> stored() { return database_.stored(); }
  std::int32_t hdbc() const { return hdbc_; }
  const std::string& target() const { return target_; }

  // After the fault: a new connection in place of a lost one, bound to the
  // same instance by Init, with the systems registered again.
  void reconnectIfLost() {
    if (!fault_->losesConnection()) return;
    fault_.reset();
    zvz_Disconnect(hdbc_);
    connect();
  }

  HRESULT search() {
    const HRESULT searched = host().call([](auto& c) { return c.SearchSystem(kSearchPhrase); });
    if (automation::FAILED(searched)) return searched;
    return host().call([](auto& c) { return c.SearchInResult(kNarrowingPhrase); });
  }
  HRESULT openDialog(std::vector<ScriptStep> script) {
    platform_.play(std::move(script));
    return host().call([](auto& c) { return c.FieldsSet(); });
  }

  // What the script saw when a save left the dialog open.
  struct FailedSave {
    json frmSet;
    Settings stored;
  };
  std::optional<FailedSave> failedSave;

 private:
  void connect() {
    hdbc_ = zvz_Connect(target_.c_str());
    EXPECT_GT(hdbc_, 0) << zvz_LastError(0);
    EXPECT_EQ(host().call([&](auto& c) { return c.Init(hdbc_); }), automation::S_OK);
    for (const FixtureSystem& system : kFixtureSystems) {
      std::int32_t result = -1;
      EXPECT_EQ(host().call([&](auto& c) {
        return c.AddChooseItem(system.table, system.description, &result);
      }),
                automation::S_OK);
      EXPECT_EQ(result, 0);
    }
  }

  SweepDatabase& database_;
  std::string target_;
  ScriptedPlatform& platform_;
  std::int32_t hdbc_ = 0;
  std::unique_ptr<HostedComponent> host_;
  std::unique_ptr<Fault> fault_;
};

namespace {

void NoPreparation(SweepRun&) {}

void SearchAndNarrow(SweepRun& run, const Arm& arm) {
  arm();
  EXPECT_EQ(run.search(), automation::S_OK);
}

// The first opening: the selected tab's system is loaded on opening, then a
// switch to each other tab loads its system, and back to the first.
void OpenWithTabSwitches(SweepRun& run, const Arm& arm) {
  arm();
  EXPECT_EQ(run.openDialog({ClickTab(2), ClickTab(3), ClickTab(1)}), automation::S_OK);
}

// An earlier opening loaded the first two systems and left the second
// selected: this opening loads it afresh, the first by its chosen fields
// only, and the third whole.
void OpenOnceBefore(SweepRun& run) { EXPECT_EQ(run.openDialog({ClickTab(2)}), automation::S_OK); }

void OpenAgainWithTabSwitches(SweepRun& run, const Arm& arm) {
  arm();
  EXPECT_EQ(run.openDialog({ClickTab(1), ClickTab(3), ClickTab(2)}), automation::S_OK);
}

// In two systems: a stored field moved back (a deletion) and a candidate
// chosen (an insertion); then the save, under the fault. A save that keeps
// the dialog open is looked at, and the person closes the dialog.
void SaveMovesOfTwoSystems(SweepRun& run, const Arm& arm) {
  auto lookAtFailedSave = [&run] {
    run.fault().disarm();
    run.failedSave = SweepRun::FailedSave{run.host().inspect("frmSet"), run.stored()};
  };
  EXPECT_EQ(
      run.openDialog({ClickItem(u"lstChose", 1), ClickMove(1), ClickItem(u"lstCanChoose", 1),
                      ClickMove(0), ClickTab(2), ClickItem(u"lstCanChoose", 1), ClickMove(0),
                      ClickItem(u"lstChose", 1), ClickMove(1), arm, ClickSave(), lookAtFailedSave}),
      automation::S_OK);
}

const SweepCase kCases[] = {
    {"SearchSystem_then_SearchInResult", NoPreparation, SearchAndNarrow},
    {"first_opening_with_tab_switches", NoPreparation, OpenWithTabSwitches},
    {"later_opening_with_tab_switches", OpenOnceBefore, OpenAgainWithTabSwitches},
    {"save_of_two_systems", NoPreparation, SaveMovesOfTwoSystems},
};

bool IsSave(const SweepCase& c) { return c.act == SaveMovesOfTwoSystems; }
bool IsSearch(const SweepCase& c) { return c.act == SearchAndNarrow; }

// What a run leaves: the settings table, and what a search on the same
// instance reports afterwards; for a swept search, also what it found under
// the fault and whether it called that complete.
struct Outcome {
  Settings stored;
  std::string searchEvents;  // one event a line
  json results;
  json sweptResults;
  bool sweptComplete = true;
};

Outcome SearchAfterwards(SweepRun& run) {
  Outcome outcome{run.stored(), {}, {}};
  run.host().events().clear();
  EXPECT_EQ(run.search(), automation::S_OK);
  for (const std::string& event : run.host().events()) outcome.searchEvents += event + "\n";
  outcome.results = run.host().inspect("results");
  return outcome;
}

// Every loaded pair of the dialog offers every column of its catalog, once,
// in one of its lists; an item carries a number Tag exactly when the
// settings table stores it for that system, and every stored field of that
// system is such an item: nothing pending that the table holds, nothing held
// as stored that it lacks. Returns the systems whose pairs are loaded.
std::set<std::string> ExpectListsTellWhatIsStored(const json& frmSet, const Settings& stored,
                                                  const Columns& catalog) {
  Columns storedFields;
  for (const SettingsRow& row : stored) storedFields[row[2]].insert(row[3]);
  std::set<std::string> loaded;
  for (const json& pair : frmSet["lists"]) {
    const std::string table = pair["canChoose"]["tag"];
    if (table.empty()) continue;  // never loaded
    loaded.insert(table);
    SCOPED_TRACE("system " + table);
    std::set<std::string> heldAsStored;
    std::multiset<std::string> offered;
    for (const char* list : {"canChoose", "chose"}) {
      for (const json& item : pair[list]["items"]) {
        const std::string key = item["key"];
        offered.insert(key);
        const bool isStored = storedFields[table].count(key) > 0;
        EXPECT_EQ(item["tag"].is_number(), isStored)
            << list << " " << key << " tag " << item["tag"];
        if (item["tag"].is_number()) heldAsStored.insert(key);
      }
    }
    EXPECT_EQ(heldAsStored, storedFields[table]);
    const std::set<std::string>& columns = catalog.at(table);
    EXPECT_EQ(offered, std::multiset<std::string>(columns.begin(), columns.end()));
  }
  return loaded;
}

// The runs of one sweep and the checks after each.
class Sweep {
 public:
  Sweep(SweepDatabase& database, const SweepCase& sweep, const FaultMaker& faults, int kind)
      : database_(database),
        sweep_(sweep),
        faults_(faults),
        kind_(kind),
        catalog_(CatalogColumns(database.target())) {}
  ~Sweep() { zvz_SetDbsFlag(1); }

  void run() {
    // The run without a fault: armed beyond its last call.
    bool metFault = false;
    const Outcome expected = runOnce(std::numeric_limits<std::int32_t>::max(), &metFault);
    ASSERT_FALSE(metFault);
    EXPECT_TRUE(expected.sweptComplete);
    ASSERT_FALSE(::testing::Test::HasFailure());
    // A search after a failed save finds what the fixture holds.
    Outcome unsaved;
    if (IsSave(sweep_)) {
      SweepRun run(database_, platform_, faults_, kind_);
      unsaved = SearchAfterwards(run);
    }

    for (int n = 0;; ++n) {
      ASSERT_LT(n, kMostRuns) << "the sweep does not end";
      SCOPED_TRACE("the call after the first " + std::to_string(n) + " failing");
      const Outcome after = runOnce(n, &metFault);
      const Outcome& wanted =
          IsSave(sweep_) && after.stored != expected.stored ? unsaved : expected;
      EXPECT_EQ(after.stored, wanted.stored);
      EXPECT_EQ(after.searchEvents, wanted.searchEvents);
      EXPECT_EQ(after.results, wanted.results);
      // A search that missed values under the fault does not call itself
      // complete.
      if (IsSearch(sweep_) && after.sweptResults != expected.results) {
        EXPECT_FALSE(after.sweptComplete)
            << after.sweptResults.size() << " rows of " << expected.results.size();
      }
      if (::testing::Test::HasFailure() || !metFault) break;
    }
  }

 private:
  // Prepares and acts with the fault armed after the first `after` calls
  // of the operation, then checks what every run must leave; returns what
  // the search afterwards found.
  Outcome runOnce(std::int32_t after, bool* metFault) {
    SweepRun run(database_, platform_, faults_, kind_);
    sweep_.prepare(run);
    const Settings before = run.stored();
    run.host().events().clear();
    sweep_.act(run, [&run, after] { run.fault().arm(after); });
    run.fault().disarm();
    *metFault = run.fault().met();
    json sweptResults;
    bool sweptComplete = true;
    if (IsSearch(sweep_)) {
      sweptResults = run.host().inspect("results");
      sweptComplete = isComplete(run.host().lastSearchOutcome());
    }

    EXPECT_EQ(zvz_OpenStatementCount(run.hdbc()), 0);
    ui::Desktop::current().processPendingMessages();
    EXPECT_EQ(run.host().strayEvents(), 0);
    EXPECT_TRUE(run.host().inspect("frmState").is_null());
    EXPECT_EQ(run.host().inspect("frmSet")["visible"], false);
    if (IsSave(sweep_)) expectSaveAllOrNothing(run, before);
    const Settings now = run.stored();
    (void)ExpectListsTellWhatIsStored(run.host().inspect("frmSet"), now, catalog_);
    run.reconnectIfLost();
    EXPECT_TRUE(ConnectionWorks(run.hdbc()));
    Outcome outcome = SearchAfterwards(run);
    outcome.sweptResults = std::move(sweptResults);
    outcome.sweptComplete = sweptComplete;
    EXPECT_EQ(zvz_OpenStatementCount(run.hdbc()), 0);
    EXPECT_TRUE(run.host().inspect("frmState").is_null());
    expectEverySystemOpensWhole(run, now);
    EXPECT_EQ(run.host().strayEvents(), 0);
    return outcome;
  }

  void expectSaveAllOrNothing(SweepRun& run, const Settings& before) {
    const Settings now = run.stored();
    const Lines& messages = run.platform().messages();
    if (run.failedSave) {
      EXPECT_EQ(run.failedSave->stored, before);
      (void)ExpectListsTellWhatIsStored(run.failedSave->frmSet, before, catalog_);
      ASSERT_EQ(messages.size(), 1u);
      EXPECT_EQ(messages[0].rfind("检索项目设置|保存失败：", 0), 0u) << messages[0];
      EXPECT_EQ(now, before);
    } else {
      EXPECT_TRUE(messages.empty());
      EXPECT_NE(now, before);
    }
  }

  // The next opening, visiting every tab, shows every system whole.
  void expectEverySystemOpensWhole(SweepRun& run, const Settings& stored) {
    std::set<std::string> loaded;
    auto lookAtLists = [&] {
      loaded = ExpectListsTellWhatIsStored(run.host().inspect("frmSet"), stored, catalog_);
    };
    EXPECT_EQ(run.openDialog({ClickTab(1), ClickTab(2), ClickTab(3), lookAtLists}),
              automation::S_OK);
    EXPECT_EQ(loaded, (std::set<std::string>{"HT", "WJ", "HY"}));
    EXPECT_EQ(zvz_OpenStatementCount(run.hdbc()), 0);
  }

  SweepDatabase& database_;
  const SweepCase& sweep_;
  const FaultMaker& faults_;
  const int kind_;
  const Columns catalog_;
  ScriptedPlatform platform_;
};

}  // namespace

std::span<const SweepCase> SweepCases() { return kCases; }

void RunSweep(SweepDatabase& database, const SweepCase& sweep, const FaultMaker& faults, int kind) {
  Sweep(database, sweep, faults, kind).run();
}

}  // namespace pavex::faults
