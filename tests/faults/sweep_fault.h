// How a call of a sweep's run fails: by the library's fault injector, or
// for real, by the server ending the run's session.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "zavazaz/zavazaz_testing.h"

namespace pavex::faults {

class Fault {
 public:
  virtual ~Fault() = default;
  // Lets `after` calls succeed, then makes calls fail; starts afresh.
  virtual void arm(std::int32_t after) = 0;
  // Makes no further call fail (a lost connection stays lost).
  virtual void disarm() = 0;
  // Whether a call failed since arm().
  virtual bool met() const = 0;
  // Whether meeting it loses the run's connection for good.
  virtual bool losesConnection() const = 0;
};

// Makes the fault of one run, on connection `hdbc` to `target`.
using FaultMaker =
    std::function<std::unique_ptr<Fault>(const std::string& target, std::int32_t hdbc)>;

// The injector of zavazaz_testing.h in `mode` (transient or persistent), for
// every call of the process.
FaultMaker InjectedFaults(zvz_FaultMode mode);

// How a server's session is found, and ended from another one.
struct SessionEnd {
  const char* sessionId;   // a query of the session's own id
  const char* killPrefix;  // with the id and killSuffix: ends that session
  const char* killSuffix;
};

// The connection cut for real: just before the call after the first
// `after` calls on the run's connection, another session ends it on the
// server, so that this call and every later one meet a lost connection.
FaultMaker ConnectionCuts(SessionEnd end);

}  // namespace pavex::faults
