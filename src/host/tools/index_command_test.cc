// pavex index on the embedded database and its command line; the servers'
// side is in init_db_servers_test.cc.
#include "host/tools/index_command.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "host/tools/init_db.h"
#include "host/tools/testing/db_tools_test_support.h"

namespace pavex::host {
namespace {

using testing::TempFolder;

// Keeps the two streams apart, so a test can tell a report on out from a diagnostic on err.
struct Outcome {
  int status;
  std::string out;
  std::string err;
};

// ARGS go to RunIndex as they stand, without the command's name.
Outcome Index(std::vector<std::string> args) {
  std::ostringstream out;
  std::ostringstream err;
  const int status = RunIndex(args, out, err);
  return {status, out.str(), err.str()};
}

TEST(IndexCommandTest, SqliteHasNoSuchIndexAndNothingChanges) {
  TempFolder folder;
  std::string message;
  // The demo contents register CONTRACT, so the --system run below names a system that is really
  // there.
  ASSERT_EQ(InitDatabase("sqlite:" + folder.path(), InitContents::kDemo, &message),
            InitOutcome::kCreated)
      << message;
  // Making, dropping and naming one system must all end alike on SQLite: status 0 and the notice
  // in the report.
  for (const std::vector<std::string>& extra :
       {std::vector<std::string>{}, {"--drop"}, {"--system", "CONTRACT"}}) {
    std::vector<std::string> args{"--db", folder.path()};
    args.insert(args.end(), extra.begin(), extra.end());
    const Outcome outcome = Index(args);
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_NE(outcome.out.find("no index that serves the search's Like '%word%'"),
              std::string::npos)
        << outcome.out;
  }
}

TEST(IndexCommandTest, CommandLineMistakes) {
  // Nothing here makes the folder "d": its rows expect status 2, a usage error, while a folder
  // that cannot be used gives 1.
  const struct {
    const char* name;
    std::vector<std::string> args;
    int status;
    const char* says;
  } rows[] = {
      {"no database", {}, 2, "give --db DIR or --target TARGET"},
      {"both", {"--db", "d", "--target", "sqlite:d"}, 2, "not both"},
      {"a name that is no identifier", {"--db", "d", "--system", "a;b"}, 2, "not a table name"},
      {"an unknown option", {"--db", "d", "--fast"}, 2, "unknown option --fast"},
      {"a folder without a database", {"--db", "/nonexistent/pavex"}, 1, "pavex index: "},
  };
  // The text is looked for in err alone, so a mistake reported on out would fail its row.
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const Outcome outcome = Index(row.args);
    EXPECT_EQ(outcome.status, row.status);
    EXPECT_NE(outcome.err.find(row.says), std::string::npos) << outcome.err;
  }
}

}  // namespace
}  // namespace pavex::host
