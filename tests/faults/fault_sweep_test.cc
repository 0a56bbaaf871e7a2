// Every database call of a whole operation failing in turn: for N = 0, 1, ...
// the library lets N calls succeed and then fails one call (transient) or
// every later call (persistent), under both database kinds, until a run
// meets no fault. After every run nothing may be lost, leaked or left
// half-done: no statement open, no event after the call returned, no
// progress window left, the dialog hidden, the connection taking the next
// query and transaction, a search afterwards finding everything, and after a
// save the settings table either untouched or fully saved, with the dialog's
// lists telling exactly what it holds.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "hosted_component.h"
#include "pavex/ui/desktop.h"
#include "sweep_fixture.h"
#include "zavazaz/zavazaz.h"
#include "zavazaz/zavazaz_testing.h"

namespace pavex::faults {
namespace {

using Lines = std::vector<std::string>;
using Settings = std::vector<SettingsRow>;
using nlohmann::json;

// No sweep of this fixture needs more runs; a sweep that does never ends.
constexpr int kMostRuns = 2000;

// One run: a fresh copy of the database, a connection, and an instance with
// the three systems registered.
class SweepRun {
 public:
  SweepRun(const SweepFixture& fixture, ScriptedPlatform& platform, int kind,
           const std::filesystem::path& folder)
      : target_(fixture.copyTo(folder)), platform_(platform) {
    zvz_SetDbsFlag(kind);
    hdbc_ = zvz_Connect(target_.c_str());
    EXPECT_GT(hdbc_, 0) << zvz_LastError(0);
    host_ = std::make_unique<HostedComponent>();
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
  ~SweepRun() {
    host_.reset();
    zvz_Disconnect(hdbc_);
  }

  HostedComponent& host() { return *host_; }
  ScriptedPlatform& platform() { return platform_; }
  std::int32_t hdbc() const { return hdbc_; }
  const std::string& target() const { return target_; }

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
  std::string target_;
  ScriptedPlatform& platform_;
  std::int32_t hdbc_ = 0;
  std::unique_ptr<HostedComponent> host_;
};

using Arm = std::function<void()>;

struct SweepCase {
  const char* name;
  // Brings the run to where the sweep begins; nothing fails here.
  void (*prepare)(SweepRun&);
  // The operation swept; `arm` starts the injector where the sweep begins.
  void (*act)(SweepRun&, const Arm& arm);
};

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
// chosen (an insertion); then the save, under the injector. A save that
// keeps the dialog open is looked at, and the person closes the dialog.
void SaveMovesOfTwoSystems(SweepRun& run, const Arm& arm) {
  auto lookAtFailedSave = [&run] {
    zvz_InjectFault(0, ZVZ_FAULT_OFF);
    run.failedSave =
        SweepRun::FailedSave{run.host().inspect("frmSet"), StoredSettings(run.target())};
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

// What a run without any fault leaves: the settings table, and what a
// search on the same instance reports afterwards.
struct Outcome {
  Settings stored;
  std::string searchEvents;  // one event a line
  json results;
};

// The search afterwards, on the same instance.
Outcome SearchAfterwards(SweepRun& run) {
  Outcome outcome{StoredSettings(run.target()), {}, {}};
  run.host().events().clear();
  EXPECT_EQ(run.search(), automation::S_OK);
  for (const std::string& event : run.host().events()) outcome.searchEvents += event + "\n";
  outcome.results = run.host().inspect("results");
  return outcome;
}

using Columns = std::map<std::string, std::set<std::string>>;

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

struct SweepParam {
  SweepCase sweep;
  zvz_FaultMode mode;
  int kind;
};

std::string ParamText(const SweepParam& p) {
  return std::string(p.sweep.name) +
         (p.mode == ZVZ_FAULT_TRANSIENT ? "_transient" : "_persistent") + "_kind" +
         std::to_string(p.kind);
}

void PrintTo(const SweepParam& p, std::ostream* out) { *out << ParamText(p); }

std::string ParamName(const ::testing::TestParamInfo<SweepParam>& info) {
  return ParamText(info.param);
}

class FaultSweepTest : public ::testing::TestWithParam<SweepParam> {
 protected:
  static void SetUpTestSuite() {
    fixture_ = new SweepFixture();
    catalog_ = CatalogColumns(fixture_->target());
  }
  static void TearDownTestSuite() {
    delete fixture_;
    fixture_ = nullptr;
  }

  FaultSweepTest()
      : folder_(std::filesystem::temp_directory_path() /
                ("pavex-fault-run-" + std::to_string(::getpid()) + "-" + ParamText(GetParam()))) {}
  ~FaultSweepTest() override {
    zvz_InjectFault(0, ZVZ_FAULT_OFF);
    zvz_SetDbsFlag(1);
    std::filesystem::remove_all(folder_);
  }

  // Prepares and acts with `arm` as the injector's start, then checks what
  // every run must leave; returns what the search afterwards found.
  Outcome runOnce(const Arm& armAt, bool* metFault) {
    const SweepParam& p = GetParam();
    SweepRun run(*fixture_, platform_, p.kind, folder_);
    p.sweep.prepare(run);
    const Settings before = StoredSettings(run.target());
    run.host().events().clear();
    p.sweep.act(run, armAt);
    zvz_InjectFault(0, ZVZ_FAULT_OFF);
    *metFault = zvz_InjectedFaultCount() > 0;

    EXPECT_EQ(zvz_OpenStatementCount(run.hdbc()), 0);
    ui::Desktop::current().processPendingMessages();
    EXPECT_EQ(run.host().strayEvents(), 0);
    EXPECT_TRUE(run.host().inspect("frmState").is_null());
    EXPECT_EQ(run.host().inspect("frmSet")["visible"], false);
    if (IsSave(p.sweep)) expectSaveAllOrNothing(run, before);
    const Settings now = StoredSettings(run.target());
    (void)ExpectListsTellWhatIsStored(run.host().inspect("frmSet"), now, catalog_);
    EXPECT_TRUE(ConnectionWorks(run.hdbc()));
    Outcome after = SearchAfterwards(run);
    EXPECT_EQ(zvz_OpenStatementCount(run.hdbc()), 0);
    EXPECT_TRUE(run.host().inspect("frmState").is_null());
    expectEverySystemOpensWhole(run, now);
    EXPECT_EQ(run.host().strayEvents(), 0);
    return after;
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

  void expectSaveAllOrNothing(SweepRun& run, const Settings& before) {
    const Settings now = StoredSettings(run.target());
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

  static SweepFixture* fixture_;
  static Columns catalog_;  // of the fixture
  ScriptedPlatform platform_;
  std::filesystem::path folder_;
};

SweepFixture* FaultSweepTest::fixture_ = nullptr;
Columns FaultSweepTest::catalog_;

TEST_P(FaultSweepTest, EveryCallFailingInTurnLeavesNothingBehind) {
  const SweepParam& p = GetParam();
  bool metFault = false;
  // The run without a fault: armed beyond its last call, which also starts
  // the count of injected faults afresh.
  const Outcome expected = runOnce(
      [] { zvz_InjectFault(std::numeric_limits<std::int32_t>::max(), ZVZ_FAULT_TRANSIENT); },
      &metFault);
  ASSERT_FALSE(metFault);
  ASSERT_FALSE(HasFailure());
  // A search after a failed save finds what the fixture holds.
  Outcome unsaved;
  if (IsSave(p.sweep)) {
    SweepRun run(*fixture_, platform_, p.kind, folder_);
    unsaved = SearchAfterwards(run);
  }

  for (int n = 0;; ++n) {
    ASSERT_LT(n, kMostRuns) << "the sweep does not end";
    SCOPED_TRACE("the call after the first " + std::to_string(n) + " failing");
    const Outcome after = runOnce([&] { zvz_InjectFault(n, p.mode); }, &metFault);
    const Outcome& wanted = IsSave(p.sweep) && after.stored != expected.stored ? unsaved : expected;
    EXPECT_EQ(after.stored, wanted.stored);
    EXPECT_EQ(after.searchEvents, wanted.searchEvents);
    EXPECT_EQ(after.results, wanted.results);
    if (HasFailure() || !metFault) break;
  }
}

std::vector<SweepParam> AllSweeps() {
  std::vector<SweepParam> params;
  for (const SweepCase& c : kCases) {
    for (zvz_FaultMode mode : {ZVZ_FAULT_TRANSIENT, ZVZ_FAULT_PERSISTENT}) {
      for (int kind : {1, 2}) params.push_back({c, mode, kind});
    }
  }
  return params;
}

INSTANTIATE_TEST_SUITE_P(Sweeps, FaultSweepTest, ::testing::ValuesIn(AllSweeps()), ParamName);

}  // namespace
}  // namespace pavex::faults
