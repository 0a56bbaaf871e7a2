// The fault sweeps on the PostgreSQL and MariaDB servers of
// `scripts/servers run -- ctest -L servers`, skipped for a server whose
// target is not in the environment. A persistent failure is a real one:
// another session ends the run's session on the server just before the
// call's turn. A transient one (a single refused call) has no such
// counterpart and comes from the library's fault injector.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/zavazaz/testing/test_servers.h"
#include "sweep.h"

namespace pavex::faults {
namespace {

using zavazaz::testing::kTestServers;
using zavazaz::testing::TestServer;

enum class Failure { kTransient, kConnectionCut };

struct SweepParam {
  const TestServer* server;
  const SweepCase* sweep;
  Failure failure;
  int kind;
};

std::string ParamText(const SweepParam& p) {
  return std::string(p.server->name) + "_" + p.sweep->name +
         (p.failure == Failure::kTransient ? "_transient" : "_connection_cut") + "_kind" +
         std::to_string(p.kind);
}

void PrintTo(const SweepParam& p, std::ostream* out) { *out << ParamText(p); }

std::string ParamName(const ::testing::TestParamInfo<SweepParam>& row) {
  return ParamText(row.param);
}

class ServerFaultSweepTest : public ::testing::TestWithParam<SweepParam> {
 protected:
  // The fixture on each server is made once for all its sweeps.
  static void TearDownTestSuite() { databases_.clear(); }

  static std::vector<std::unique_ptr<ServerSweepDatabase>> databases_;
};

std::vector<std::unique_ptr<ServerSweepDatabase>> ServerFaultSweepTest::databases_;

TEST_P(ServerFaultSweepTest, EveryCallFailingInTurnLeavesNothingBehind) {
  const SweepParam& p = GetParam();
  std::string target;
  zavazaz::testing::TargetOrSkip(*p.server, &target);
  if (target.empty()) return;
  ServerSweepDatabase* database = nullptr;
  for (const auto& made : databases_) {
    if (made->target() == target) database = made.get();
  }
  if (!database)
    database = databases_.emplace_back(std::make_unique<ServerSweepDatabase>(target)).get();
  const FaultMaker faults =
      p.failure == Failure::kTransient
          ? InjectedFaults(ZVZ_FAULT_TRANSIENT)
          : ConnectionCuts({p.server->sessionId, p.server->killSession, p.server->killEnd});
  RunSweep(*database, *p.sweep, faults, p.kind);
}

std::vector<SweepParam> AllSweeps() {
  std::vector<SweepParam> params;
  for (const TestServer& server : kTestServers) {
    for (const SweepCase& c : SweepCases()) {
      for (Failure failure : {Failure::kTransient, Failure::kConnectionCut}) {
        for (int kind : {1, 2}) params.push_back({&server, &c, failure, kind});
      }
    }
  }
  return params;
}

INSTANTIATE_TEST_SUITE_P(Servers, ServerFaultSweepTest, ::testing::ValuesIn(AllSweeps()),
                         ParamName);

}  // namespace
}  // namespace pavex::faults
