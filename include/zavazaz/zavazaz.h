/*
 * zavazaz: the database-access library.
 *
 * A small C library through which a host application and its components reach
 * the host's databases. A connection holds several named databases ("TESK_SYS",
 * "TESK_DATA", ...); one of them is selected, and unqualified table names of
 * later statements resolve in the selected database first, then in the others.
 *
 * Conventions of every call:
 *  - Handles, column numbers and results are 32-bit signed integers. A
 *    connection or statement handle above 0 is valid; 0 means failure.
 *  - Text is NUL-terminated narrow text: UTF-8, or the process's locale
 *    codeset where that is another one than UTF-8 or plain ASCII.
 *  - No call crashes on a bad handle, a NULL pointer or a failing database:
 *    failures show only through the results (handle 0, result 0).
 *  - Calls are not thread-safe; a connection and its statements are used on
 *    one thread at a time.
 */
#ifndef ZAVAZAZ_ZAVAZAZ_H
#define ZAVAZAZ_ZAVAZAZ_H

#include <stdint.h>

#if defined(ZAVAZAZ_BUILDING)
#define ZAVAZAZ_API __attribute__((visibility("default")))
#else
#define ZAVAZAZ_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* ---- The operations a component uses ---------------------------------- */

/* The database kind, as set by zvz_SetDbsFlag; 1 until it is set. Kind 2
 * changes how components read rows (first row by sysBufferTableMoveNext). */
ZAVAZAZ_API int32_t odbc_GetDbsFlag(void);

/* Selects the database NAME of connection HDBC for later statements. An
 * unknown name, or one that is not a plain identifier, changes nothing.
 * Returns 1 when selected, 0 otherwise. Harmless under every kind. */
ZAVAZAZ_API int32_t sysUseDataBase(int32_t hdbc, const char* name);

/* Runs the query SQL. Returns a statement handle above 0 with its rows ready
 * to fetch (no row current yet), or 0 when the statement failed. */
ZAVAZAZ_API int32_t ExecSQL(int32_t hdbc, const char* sql);

/* Makes the first row current. Returns nonzero when there is one. */
ZAVAZAZ_API int32_t sysBufferTableMoveFrist(int32_t hstmt);

/* Makes the next row current; its first call after ExecSQL makes the first
 * row current. Returns nonzero when there is one. */
ZAVAZAZ_API int32_t sysBufferTableMoveNext(int32_t hstmt);

/* Writes the value of column COLUMN (1-based, in SELECT order) of the current
 * row into BUFFER as NUL-terminated text. The capacity of BUFFER is what the
 * caller filled it with: strlen(BUFFER) bytes plus its NUL. The value is cut
 * to that capacity at a character boundary; NULL gives an empty text. With no
 * current row, a bad column or a bad handle, BUFFER becomes empty and the
 * result is 0; else the result is 1. */
ZAVAZAZ_API int32_t sysBufferTableGetData(int32_t hstmt, int32_t column, char* buffer);

/* Releases a statement. Freeing an unknown or already freed handle does
 * nothing. Returns 1 when a statement was released. */
ZAVAZAZ_API int32_t odbc_FreeStmtHandle(int32_t hstmt);

/* Runs a statement that returns no rows (INSERT, DELETE, ...), inside the
 * open transaction if there is one. Returns 1 on success, 0 on failure. */
ZAVAZAZ_API int32_t odbc_ExecSQL(int32_t hdbc, const char* sql);

/* The greatest number in COLUMN of TABLE, 0 for an empty table. Both names
 * must be plain identifiers. Returns -1 when it cannot be read. */
ZAVAZAZ_API int32_t odbc_GetMaxNo(int32_t hdbc, const char* column, const char* table);

/* Opens, commits or rolls back the transaction of the whole connection,
 * whatever database is selected. Return 1 on success, 0 on failure. */
ZAVAZAZ_API int32_t odbc_BeginTrans(int32_t hdbc);
ZAVAZAZ_API int32_t odbc_CommitTrans(int32_t hdbc);
ZAVAZAZ_API int32_t odbc_RollbackTrans(int32_t hdbc);

/* ---- What a host needs around them ------------------------------------ */

/* Opens a connection from a target string:
 *   "sqlite:DIR"   every database is the file DIR/NAME.db; DIR, TESK_SYS.db
 *                  and TESK_DATA.db are created when missing.
 *   "odbc:CONNECTION-STRING"   a connection through the ODBC driver manager.
 * "TESK_SYS" is selected. Returns a connection handle above 0, or 0 (the
 * reason is then in zvz_LastError(0)). */
ZAVAZAZ_API int32_t zvz_Connect(const char* target);

/* Closes a connection and every statement still open on it. Closing an
 * unknown handle does nothing. An open transaction is rolled back. */
ZAVAZAZ_API void zvz_Disconnect(int32_t hdbc);

/* Sets the kind that odbc_GetDbsFlag reports from now on. */
ZAVAZAZ_API void zvz_SetDbsFlag(int32_t kind);

/* The reason for the last failure on connection HDBC (or of the last failed
 * zvz_Connect, for 0), as narrow text owned by the library and valid until
 * the next call on that connection; "" when the last call succeeded. */
ZAVAZAZ_API const char* zvz_LastError(int32_t hdbc);

/* The number of statements open on HDBC (0 for an unknown handle), or on
 * every connection together when HDBC is 0. */
ZAVAZAZ_API int32_t zvz_OpenStatementCount(int32_t hdbc);

/* One argument of a traced call: text (TEXT not NULL) or a number. */
typedef struct zvz_TraceArg {
  const char* text;
  int32_t number;
} zvz_TraceArg;

/* Sees every call of the operations above (odbc_GetDbsFlag to
 * odbc_RollbackTrans), just before the call runs, with its name and its text
 * and number arguments in order; connection and statement handles are not
 * arguments here but HDBC tells the connection (0 where the call names none,
 * and the statement's connection for statement calls). */
typedef void (*zvz_TraceFn)(void* context, int32_t hdbc, const char* operation,
                            const zvz_TraceArg* args, int32_t argCount);

/* Installs the trace hook (NULL removes it). */
ZAVAZAZ_API void zvz_SetTrace(zvz_TraceFn fn, void* context);

#ifdef __cplusplus
}
#endif

#endif /* ZAVAZAZ_ZAVAZAZ_H */
