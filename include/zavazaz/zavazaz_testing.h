/*
 * zavazaz fault injection, for tests only.
 *
 * Counts the calls of the component operations (odbc_GetDbsFlag to
 * odbc_RollbackTrans in zavazaz.h) from the moment it is armed. The call
 * numbered AFTER + 1 fails, and with ZVZ_FAULT_PERSISTENT so does every later
 * one, exactly as a refused statement or a dead connection shows: handle 0,
 * result 0, no row, an empty buffer, -1 from odbc_GetMaxNo, and "injected
 * fault" from zvz_LastError. A failed call does nothing to the database,
 * except that a failing odbc_CommitTrans rolls the transaction back, as a lost
 * connection would. A failing odbc_FreeStmtHandle (result 0) still releases
 * the statement: the caller can do nothing more about it.
 *
 * Nothing but a test reaches this: it is armed only by calling it, and when it
 * is not armed every call pays one comparison.
 */
#ifndef ZAVAZAZ_ZAVAZAZ_TESTING_H
#define ZAVAZAZ_ZAVAZAZ_TESTING_H

#include "zavazaz/zavazaz.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef enum zvz_FaultMode {
  ZVZ_FAULT_OFF = 0,
  ZVZ_FAULT_TRANSIENT = 1,  /* only the one call fails */
  ZVZ_FAULT_PERSISTENT = 2, /* that call and every later one fail */
  ZVZ_FAULT_CONFLICT = 3,   /* only the one call fails, as another transaction
                             * at the same time makes it fail: zvz_LastFailure
                             * gives ZVZ_FAILURE_CONFLICT */
} zvz_FaultMode;

/* Arms (or with ZVZ_FAULT_OFF disarms) the injector: AFTER calls succeed,
 * then calls fail as MODE says. Arming starts the count of calls and of
 * failures afresh. */
ZAVAZAZ_API void zvz_InjectFault(int32_t after, zvz_FaultMode mode);

/* How many calls the injector has made fail since it was last armed (kept
 * when it is disarmed). */
ZAVAZAZ_API int32_t zvz_InjectedFaultCount(void);

#ifdef __cplusplus
}
#endif

#endif /* ZAVAZAZ_ZAVAZAZ_TESTING_H */
