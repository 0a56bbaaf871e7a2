// The database of the fault sweeps: three small business systems with their
// catalog and their stored picks, made once, and put back as it was for
// every run: on SQLite as a fresh copy of its folder, on a server by making
// the settings table (the only table a run writes) anew.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace pavex::faults {

// The systems registered in every run, in tab order.
struct FixtureSystem {
  const char16_t* table;
  const char16_t* description;
};
inline constexpr FixtureSystem kFixtureSystems[] = {
    {u"HT", u"合同"}, {u"WJ", u"文件"}, {u"HY", u"会议"}};

// The phrase every sweep searches for, and the one its narrowing keeps.
inline constexpr char16_t kSearchPhrase[] = u"北京";
inline constexpr char16_t kNarrowingPhrase[] = u"合同";

// One row of XTJS: CL00, CLPS, JS01, JS02, JS03 as text.
using SettingsRow = std::array<std::string, 5>;

class SweepDatabase {
 public:
  virtual ~SweepDatabase() = default;
  // The database of a new run, as the fixture has it: its target string.
  virtual std::string freshRun() = 0;
  // The fixture's own target, to read its catalog.
  virtual std::string target() const = 0;
  // Every row of XTJS of the last run's database ordered by CL00, read on a
  // connection of its own (what every other user of the database sees).
  virtual std::vector<SettingsRow> stored() = 0;
};

// On SQLite: the fixture in a folder of its own, each run in `runFolder`.
class SqliteSweepDatabase : public SweepDatabase {
 public:
  explicit SqliteSweepDatabase(std::filesystem::path runFolder);
  ~SqliteSweepDatabase() override;  // removes both folders

  std::string freshRun() override;
  std::string target() const override { return "sqlite:" + folder_.string(); }
  std::vector<SettingsRow> stored() override;

 private:
  std::filesystem::path folder_;
  std::filesystem::path runFolder_;
};

// On a server: the fixture's tables made afresh in its two databases (any
// of the same names dropped first), and dropped again at the end.
class ServerSweepDatabase : public SweepDatabase {
 public:
  explicit ServerSweepDatabase(std::string target);
  ~ServerSweepDatabase() override;

  std::string freshRun() override;
  std::string target() const override { return target_; }
  std::vector<SettingsRow> stored() override;

 private:
  std::string target_;
  std::int32_t hdbc_ = 0;  // a connection of its own, for writing and reading
};

// The columns of each table in the catalog SMCN: table -> column names.
using Columns = std::map<std::string, std::set<std::string>>;
Columns CatalogColumns(const std::string& target);

// Whether connection `hdbc` takes a query and a transaction now: a query
// gives its row, and a transaction opens and rolls back.
bool ConnectionWorks(std::int32_t hdbc);

}  // namespace pavex::faults
