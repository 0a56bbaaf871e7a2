// The fault sweeps on the embedded SQLite database, with the library's
// fault injector: one call failing (transient) or every call from it on
// (persistent), under both database kinds. Each run takes a fresh copy of
// the fixture's folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "sweep.h"

namespace pavex::faults {
namespace {

struct SweepParam {
  const SweepCase* sweep;
  zvz_FaultMode mode;
  int kind;
};

std::string ParamText(const SweepParam& p) {
  return std::string(p.sweep->name) +
         (p.mode == ZVZ_FAULT_TRANSIENT ? "_transient" : "_persistent") + "_kind" +
         std::to_string(p.kind);
}

void PrintTo(const SweepParam& p, std::ostream* out) { *out << ParamText(p); }

std::string ParamName(const ::testing::TestParamInfo<SweepParam>& row) {
  return ParamText(row.param);
}

class FaultSweepTest : public ::testing::TestWithParam<SweepParam> {};

TEST_P(FaultSweepTest, EveryCallFailingInTurnLeavesNothingBehind) {
  const SweepParam& p = GetParam();
  SqliteSweepDatabase database(std::filesystem::temp_directory_path() /
                               ("pavex-fault-run-" + std::to_string(::getpid())));
  RunSweep(database, *p.sweep, InjectedFaults(p.mode), p.kind);
}

std::vector<SweepParam> AllSweeps() {
  std::vector<SweepParam> params;
  for (const SweepCase& c : SweepCases()) {
    for (zvz_FaultMode mode : {ZVZ_FAULT_TRANSIENT, ZVZ_FAULT_PERSISTENT}) {
      for (int kind : {1, 2}) params.push_back({&c, mode, kind});
    }
  }
  return params;
}

INSTANTIATE_TEST_SUITE_P(Sweeps, FaultSweepTest, ::testing::ValuesIn(AllSweeps()), ParamName);

}  // namespace
}  // namespace pavex::faults
