/*
 * Installs a trace callback whose context is the log's own vector; the callback copies the first
 * argument of each ExecSQL call and skips calls without text there.
 */
#include "bench/statement_log.h"

#include <cstring>

#include "zavazaz/zavazaz.h"

namespace pavex::bench {
namespace {

void Record(void* context, std::int32_t, const char* operation, const zvz_TraceArg* args,
            std::int32_t count) {
  if (std::strcmp(operation, "ExecSQL") != 0 || count < 1 || !args[0].text) return;
  static_cast<std::vector<std::string>*>(context)->emplace_back(args[0].text);
}

}  // namespace

StatementLog::StatementLog() { zvz_SetTrace(&Record, &statements_); }

StatementLog::~StatementLog() { zvz_SetTrace(nullptr, nullptr); }

}  // namespace pavex::bench
