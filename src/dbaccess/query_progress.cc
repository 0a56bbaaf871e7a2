/*
 * Ties a listener to a connection's progress hook by passing its address as the hook's context, so
 * the listener must outlive the WatchedQuery.
 */
#include "dbaccess/query_progress.h"

#include "zavazaz/zavazaz.h"

namespace pavex::dbaccess {
namespace {

int32_t askListener(void* context, int32_t /*hdbc*/) {
  return static_cast<QueryListener*>(context)->queryGoesOn() ? ZVZ_PROGRESS_CONTINUE
                                                             : ZVZ_PROGRESS_INTERRUPT;
}

}  // namespace

WatchedQuery::WatchedQuery(std::int32_t hdbc, QueryListener& listener)
    : hdbc_(hdbc), installed_(zvz_SetProgressHook(hdbc, &askListener, &listener) != 0) {}

WatchedQuery::~WatchedQuery() {
  // If the hook was not installed, clearing it could remove another's.
  if (installed_) (void)zvz_SetProgressHook(hdbc_, nullptr, nullptr);
}

}  // namespace pavex::dbaccess
