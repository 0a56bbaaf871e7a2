// The database servers of scripts/servers as the tests on them know them:
// where a run finds each one's target, how a session is ended from another
// one, and what differs between them.
#pragma once

#include <ostream>
#include <string>

namespace zavazaz::testing {

enum class LikeCase { kSensitive, kIgnored };

struct TestServer {
  const char* name;         // in test names and output
  const char* variable;     // the environment variable that holds its target
  const char* sessionId;    // a query of the session's own id on the server
  const char* killSession;  // ends the session whose id follows, server side
  const char* killEnd;
  const char* longText;        // a column type for long texts
  LikeCase likeCase;           // whether Like tells the case of letters
  const char* sleep;           // a query that takes ten seconds
  const char* sessionProcess;  // the process that serves the session: its id,
                               // or the path of a file that holds it
};

// PostgreSQL and MariaDB.
extern const TestServer kTestServers[2];

// Names a server in test output.
void PrintTo(const TestServer& server, std::ostream* out);

// Stores in *target the target of SERVER in this run's environment
// (scripts/servers run -- COMMAND sets it). When the run has none, leaves
// *target empty and marks the running test skipped: a SetUp that calls it
// then returns, and the test body is not run.
void TargetOrSkip(const TestServer& server, std::string* target);

}  // namespace zavazaz::testing
