/*
 * Holds the details of the two database servers and looks up a server's target in the environment,
 * skipping the running test when there is none.
 */
#include "test_servers.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace zavazaz::testing {

// With a session id of 42 the kill parts give "Select pg_terminate_backend(42, 10000)" and "Kill
// Connection 42".
const TestServer kTestServers[2] = {
    {"PostgreSql", "PAVEX_PG_TARGET", "Select pg_backend_pid()", "Select pg_terminate_backend(",
     ", 10000)", "Text", LikeCase::kSensitive, "Select pg_sleep(10)", "Select pg_backend_pid()"},
    {"MariaDb", "PAVEX_MARIADB_TARGET", "Select Connection_Id()", "Kill Connection ", "",
     "LongText", LikeCase::kIgnored, "Select Sleep(10)", "Select @@pid_file"},
};

void PrintTo(const TestServer& server, std::ostream* out) { *out << server.name; }

void TargetOrSkip(const TestServer& server, std::string* target) {
  const char* value = std::getenv(server.variable);
  *target = value ? value : "";
  // An unset variable and an empty one end alike: empty target, test skipped.
  if (target->empty()) {
    GTEST_SKIP() << server.variable << " is not set (scripts/servers run -- COMMAND)";
  }
}

}  // namespace zavazaz::testing
