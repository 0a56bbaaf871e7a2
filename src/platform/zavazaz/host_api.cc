// What a host needs around the component's operations. None of these calls
// is traced or counted by the fault injector.
#include "globals.h"
#include "guard.h"
#include "narrow_text.h"
#include "zavazaz/zavazaz.h"

using zavazaz::globals;
using zavazaz::guarded;

extern "C" {

int32_t zvz_Connect(const char* target) {
  return guarded(0, [&]() -> int32_t {
    zavazaz::Globals& g = globals();
    if (!target) {
      g.connectError = "no target";
      return 0;
    }
    std::unique_ptr<zavazaz::Connection> connection;
    const zavazaz::Status status = zavazaz::openConnection(target, &connection);
    if (!status.isOk()) {
      g.connectError = zavazaz::narrowFromUtf8(status.message());
      return 0;
    }
    g.connectError.clear();
    return g.handles.addConnection(std::move(connection));
  });
}

void zvz_Disconnect(int32_t hdbc) {
  guarded([&] { globals().handles.removeConnection(hdbc); });
}

void zvz_SetDbsFlag(int32_t kind) { globals().dbsFlag = kind; }

const char* zvz_LastError(int32_t hdbc) {
  zavazaz::Globals& g = globals();
  if (hdbc == 0) return g.connectError.c_str();
  const zavazaz::ConnectionEntry* entry = g.handles.connection(hdbc);
  return entry ? entry->lastError.c_str() : "unknown connection handle";
}

int32_t zvz_OpenStatementCount(int32_t hdbc) { return globals().handles.statementCount(hdbc); }

void zvz_SetTrace(zvz_TraceFn fn, void* context) { globals().tracer.set(fn, context); }

}  // extern "C"
