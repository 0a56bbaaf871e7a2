// The database of the fault sweeps: three small business systems with their
// catalog and their stored picks, made once in a folder of its own and
// copied afresh for every run.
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

class SweepFixture {
 public:
  // Makes the database in a fresh folder of its own; removes it again.
  SweepFixture();
  ~SweepFixture();
  SweepFixture(const SweepFixture&) = delete;
  SweepFixture& operator=(const SweepFixture&) = delete;

  // Replaces `folder` by a copy of the database; returns its target string.
  std::string copyTo(const std::filesystem::path& folder) const;
  // The target string of the database itself, to read it.
  std::string target() const { return "sqlite:" + folder_.string(); }

 private:
  std::filesystem::path folder_;
};

// One row of XTJS: CL00, CLPS, JS01, JS02, JS03 as text.
using SettingsRow = std::array<std::string, 5>;

// Every row of XTJS ordered by CL00, read on a connection of its own (what
// every other user of the database sees).
std::vector<SettingsRow> StoredSettings(const std::string& target);

// The columns of each table in the catalog SMCN: table -> column names.
std::map<std::string, std::set<std::string>> CatalogColumns(const std::string& target);

// Whether connection `hdbc` takes a query and a transaction now: a query
// gives its row, and a transaction opens and rolls back.
bool ConnectionWorks(std::int32_t hdbc);

}  // namespace pavex::faults
