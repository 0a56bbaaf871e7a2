/*
 * Provides two ways to make the call after the first N fail, both behind the Fault interface.
 * InjectedFault hands the counting to the library, while ConnectionCut counts calls itself in a
 * trace hook and has a second connection kill the run's session. The makers at the end build one
 * fault per run, and met() still answers after disarm().
 */
#include "sweep_fault.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "zavazaz/zavazaz.h"

namespace pavex::faults {
namespace {

class InjectedFault : public Fault {
 public:
  explicit InjectedFault(zvz_FaultMode mode) : mode_(mode) {}
  ~InjectedFault() override { disarm(); }

  void arm(std::int32_t after) override { zvz_InjectFault(after, mode_); }
  void disarm() override { zvz_InjectFault(0, ZVZ_FAULT_OFF); }
  bool met() const override { return zvz_InjectedFaultCount() > 0; }
  bool losesConnection() const override { return false; }

 private:
  zvz_FaultMode mode_;
};

// The buffer starts as 64 blanks, which is also what comes back when no row is read; returning
// through c_str() cuts the text at the first NUL.
std::string firstValue(std::int32_t hdbc, const std::string& sql) {
  std::string buffer(64, ' ');
  const std::int32_t hstmt = ExecSQL(hdbc, sql.c_str());
  if (hstmt > 0 && sysBufferTableMoveNext(hstmt))
    (void)sysBufferTableGetData(hstmt, 1, buffer.data());
  (void)odbc_FreeStmtHandle(hstmt);
  return buffer.c_str();
}

// Watches the library's calls through its trace hook (the one hook of the
// process, so one cut at a time) and ends the session on its turn.
class ConnectionCut : public Fault {
 public:
  // `killer`: the connection that ends the session of `hdbc`.
  ConnectionCut(std::int32_t killer, std::int32_t hdbc, SessionEnd end)
      : hdbc_(hdbc), killer_(killer) {
    // The id is read while the session is still alive and before arm(), so this query is not
    // counted. A prefix "KILL " with id 42 and an empty suffix gives "KILL 42".
    kill_ = end.killPrefix + firstValue(hdbc, end.sessionId) + end.killSuffix;
  }
  // The hook holds a raw pointer to this object, so it must be removed before the object goes.
  ~ConnectionCut() override { disarm(); }

  void arm(std::int32_t after) override {
    remaining_ = after;
    cut_ = false;
    zvz_SetTrace(&ConnectionCut::onCall, this);
  }
  void disarm() override { zvz_SetTrace(nullptr, nullptr); }
  bool met() const override { return cut_; }
  bool losesConnection() const override { return true; }

 private:
  static void onCall(void* context, std::int32_t hdbc, const char*, const zvz_TraceArg*,
                     std::int32_t) {
    auto& self = *static_cast<ConnectionCut*>(context);
    // cutting_ stops recursion, since the probes in cut() run on hdbc_ and would re-enter this
    // hook. After arm(2), two calls take remaining_ from 2 to 0 and the third triggers the cut
    // before it proceeds.
    if (self.cutting_ || self.cut_ || hdbc != self.hdbc_) return;
    if (self.remaining_ > 0) {
      --self.remaining_;
      return;
    }
    self.cutting_ = true;
    self.cut();
    self.cutting_ = false;
  }

  // Ends the session, and waits until the server has ended it.
  void cut() {
    const std::int32_t hstmt = ExecSQL(killer_, kill_.c_str());
    EXPECT_GT(hstmt, 0) << kill_ << ": " << zvz_LastError(killer_);
    (void)odbc_FreeStmtHandle(hstmt);
    // A probe that returns 0 is taken as proof that the session is gone. With 1000 attempts and a
    // 1 ms pause after each miss, giving up takes at least a second.
    for (int attempt = 0; attempt < 1000 && !cut_; ++attempt) {
      const std::int32_t probe = ExecSQL(hdbc_, "Select 1");
      cut_ = probe == 0;
      (void)odbc_FreeStmtHandle(probe);
      if (!cut_) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(cut_) << "the session outlived its end";
  }

  std::int32_t hdbc_;
  std::int32_t killer_;
  std::string kill_;
  std::int32_t remaining_ = 0;
  bool cutting_ = false;
  bool cut_ = false;
};

}  // namespace

FaultMaker InjectedFaults(zvz_FaultMode mode) {
  return [mode](const std::string&, std::int32_t) { return std::make_unique<InjectedFault>(mode); };
}

FaultMaker ConnectionCuts(SessionEnd end) {
  // One connection ends the sessions of all runs; opened on first use.
  struct Killer {
    std::int32_t hdbc = 0;
    ~Killer() { zvz_Disconnect(hdbc); }
  };
  // Shared because std::function copies its callable: all copies use one connection, closed when
  // the last copy goes.
  auto killer = std::make_shared<Killer>();
  return [end, killer](const std::string& target, std::int32_t hdbc) {
    if (killer->hdbc == 0) killer->hdbc = zvz_ConnectSide(target.c_str());
    EXPECT_GT(killer->hdbc, 0) << zvz_LastError(0);
    // The killer goes first, then the run's connection; both are plain integers, so the compiler
    // would not notice a swap.
    return std::make_unique<ConnectionCut>(killer->hdbc, hdbc, end);
  };
}

}  // namespace pavex::faults
