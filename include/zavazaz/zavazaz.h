/*
 * zavazaz: the database-access library.
 *
 * A small C library through which a host application and its components reach
 * the host's databases. A connection holds several named databases ("TESK_SYS",
 * "TESK_DATA", ...); one of them is selected, and unqualified table names of
 * later statements resolve in the selected database first, then in the others.
 *
 * Name resolution, exactly: a table (or view, index, trigger) named without
 * its database means the selected database's one when that database has
 * it, else the first database that has it, "TESK_SYS" first, then
 * "TESK_DATA", then the others by name. TEMP objects come before all. An
 * object that a CREATE statement names without a database (not TEMP) is
 * made in the selected database; with the SQLite backend "sqlite_master" is
 * the selected database's too. A name written with its database
 * ("TESK_DATA.XTJS") means that one. A statement keeps the tables it was
 * opened with when the selection changes later, even when
 * sysBufferTableMoveFrist runs it again. Selecting works inside a
 * transaction and while statements are open.
 *
 * Conventions of every call:
 *  - Handles, column numbers and results are 32-bit signed integers. A
 *    connection or statement handle above 0 is valid; 0 means failure.
 *    Connection handles count up from 1 in the order of zvz_Connect,
 *    statement handles likewise (those of zvz_ConnectSide count down apart
 *    from them); an open handle is never given twice.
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

/* Runs the query SQL, one statement (blanks, comments and semicolons may
 * follow it). Returns a statement handle above 0 with its rows ready to fetch
 * (no row current yet; the statement runs at the first move), or 0 when the
 * statement failed, with the database's reason in zvz_LastError. */
ZAVAZAZ_API int32_t ExecSQL(int32_t hdbc, const char* sql);

/* Makes the first row current. Returns nonzero when there is one. */
ZAVAZAZ_API int32_t sysBufferTableMoveFrist(int32_t hstmt);

/* Makes the next row current; its first call after ExecSQL makes the first
 * row current. Returns nonzero when there is one. After the last row it keeps
 * returning 0 (it never starts over; sysBufferTableMoveFrist does). */
ZAVAZAZ_API int32_t sysBufferTableMoveNext(int32_t hstmt);

/* Writes the value of column COLUMN (1-based, in SELECT order) of the current
 * row into BUFFER as NUL-terminated text. The capacity of BUFFER is what the
 * caller filled it with: strlen(BUFFER) bytes plus its NUL, so a caller
 * refills it (with blanks, say) before each call. The value and its NUL are
 * written, cut to that capacity at a character boundary; the bytes after
 * them stay as they were. NULL gives an empty text, a number its usual text
 * (42, 2.5). With no current row, a bad column or a bad handle, BUFFER
 * becomes empty and the result is 0; else the result is 1. */
ZAVAZAZ_API int32_t sysBufferTableGetData(int32_t hstmt, int32_t column, char* buffer);

/* A value of the current row as the library holds it, without a copy: the
 * read of sysBufferTableGetData for a caller that converts the text itself.
 * Fills *VIEW with the whole value of column COLUMN (1-based) of the current
 * row, not cut and not NUL-terminated: LENGTH units of ENCODING at TEXT,
 *   ZVZ_VIEW_UTF8   bytes of UTF-8 (whatever the process's locale codeset),
 *   ZVZ_VIEW_UTF16  16-bit units of UTF-16 (as an ODBC driver's wide text);
 * the encoding may differ from value to value. A NULL value gives LENGTH 0,
 * a number its usual text (42, 2.5). The text stays valid until the next
 * call on the statement or on its connection, and the library owns it. With
 * no current row, a bad column, a bad handle or a NULL VIEW the result is 0
 * (the reason in zvz_LastError, as sysBufferTableGetData gives it) and
 * *VIEW, if given, is an empty text; else the result is 1. The trace hook and the fault
 * injector see the call as the sysBufferTableGetData of its column that it
 * stands for, so a component that reads with it shows the same trace. */
#define ZVZ_VIEW_UTF8 1
#define ZVZ_VIEW_UTF16 2
typedef struct zvz_ValueView {
  const void* text;
  int32_t length;   /* in units of ENCODING */
  int32_t encoding; /* ZVZ_VIEW_UTF8 or ZVZ_VIEW_UTF16 */
} zvz_ValueView;
ZAVAZAZ_API int32_t zvz_GetValueView(int32_t hstmt, int32_t column, zvz_ValueView* view);

/* Releases a statement. Freeing an unknown or already freed handle does
 * nothing. Returns 1 when a statement was released. */
ZAVAZAZ_API int32_t odbc_FreeStmtHandle(int32_t hstmt);

/* Runs one statement that returns no rows (INSERT, DELETE, ...), inside the
 * open transaction if there is one. Returns 1 on success, 0 on failure.
 * Statements may not attach or detach databases. */
ZAVAZAZ_API int32_t odbc_ExecSQL(int32_t hdbc, const char* sql);

/* The greatest number in COLUMN of TABLE, 0 for an empty table (or one with
 * no value in COLUMN). Inside a transaction the number is held until the
 * transaction ends: another connection's odbc_GetMaxNo on the same table
 * inside its transaction waits for this one to end and then gives the
 * number that it left (on a database server; with SQLite odbc_BeginTrans
 * waits already). Both names must be plain identifiers (ASCII letters,
 * digits and underscores, not starting with a digit); TABLE resolves like
 * any unqualified name. Returns -1 when it cannot be read, is not a number
 * or does not fit in 32 bits. */
ZAVAZAZ_API int32_t odbc_GetMaxNo(int32_t hdbc, const char* column, const char* table);

/* Opens, commits or rolls back the transaction of the whole connection,
 * whatever database is selected. Return 1 on success, 0 on failure:
 * odbc_BeginTrans with a transaction open, the other two with none. A
 * transaction holds the connection's write lock from odbc_BeginTrans on;
 * another connection's odbc_BeginTrans waits for it (up to five seconds).
 * A commit that fails rolls the transaction back: nothing of it is kept.
 * A transaction that the database no longer holds (it rolled it back after
 * a deadlock, a conflict with another node of a cluster or a lock wait that
 * timed out; the connection was lost; a statement ended it) is lost: every
 * statement fails until the transaction ends, and odbc_CommitTrans fails
 * (zvz_LastError says so) and keeps nothing, whatever the driver says. */
ZAVAZAZ_API int32_t odbc_BeginTrans(int32_t hdbc);
ZAVAZAZ_API int32_t odbc_CommitTrans(int32_t hdbc);
ZAVAZAZ_API int32_t odbc_RollbackTrans(int32_t hdbc);

/* ---- What a host needs around them ------------------------------------ */

/* Opens a connection from a target string:
 *   "sqlite:DIR"   every database is the file DIR/NAME.db; DIR, TESK_SYS.db
 *                  and TESK_DATA.db are created when missing, and every
 *                  other DIR/NAME.db whose NAME is a plain identifier is a
 *                  database of the connection too.
 *   "odbc:CONNECTION-STRING"   a connection through the ODBC driver manager.
 * "TESK_SYS" is selected. Returns a connection handle above 0, or 0 (the
 * reason is then in zvz_LastError(0)). */
ZAVAZAZ_API int32_t zvz_Connect(const char* target);

/* Opens a connection to TARGET as zvz_Connect does, in MODE:
 *   ZVZ_MODE_READ_WRITE   what zvz_Connect does.
 *   ZVZ_MODE_READ_ONLY    for a "sqlite:DIR" target, the databases are only
 *                         read: DIR, DIR/TESK_SYS.db and DIR/TESK_DATA.db must
 *                         exist (nothing is created), every database file is
 *                         opened for reading only, so that a statement that
 *                         would change one fails, and none is put in WAL
 *                         mode. A database in WAL mode is read in a folder
 *                         that cannot be written (read-only media) too; in a
 *                         folder that can, SQLite's shared index files of a
 *                         WAL database (NAME.db-shm, NAME.db-wal) may appear,
 *                         as for every reader of one. A failure names the
 *                         file at fault. For an "odbc:" target the mode asks
 *                         nothing of the server: the account's rights decide.
 * Returns a connection handle above 0, or 0 (the reason is then in
 * zvz_LastError(0)), also for an unknown MODE. */
#define ZVZ_MODE_READ_WRITE 0
#define ZVZ_MODE_READ_ONLY 1
ZAVAZAZ_API int32_t zvz_ConnectMode(const char* target, int32_t mode);

/* Opens a connection to TARGET as zvz_Connect does, for the host's own use
 * beside the connections it hands to components: its handle, and the
 * handles of the statements opened on it, are taken from ranges of their own
 * (counted down from INT32_MAX), so that the handles of zvz_Connect and of
 * the components' statements still count 1, 2, ... in a process. Returns 0
 * on failure, the reason in zvz_LastError(0). Its calls are traced like any
 * other. */
ZAVAZAZ_API int32_t zvz_ConnectSide(const char* target);

/* Closes a connection and every statement still open on it. Closing an
 * unknown handle does nothing. An open transaction is rolled back. */
ZAVAZAZ_API void zvz_Disconnect(int32_t hdbc);

/* Sets the kind that odbc_GetDbsFlag reports from now on, for the process. */
ZAVAZAZ_API void zvz_SetDbsFlag(int32_t kind);

/* The reason for the last failure on connection HDBC (or of the last failed
 * zvz_Connect, for 0), as narrow text owned by the library and valid until
 * the next call on that connection; "" when the last call succeeded.
 * For an unknown handle: a text that says so. */
ZAVAZAZ_API const char* zvz_LastError(int32_t hdbc);

/* What the last failure on connection HDBC means (0: of the last failed
 * zvz_Connect), beside its reason in zvz_LastError:
 *   ZVZ_FAILURE_NONE             the last call succeeded (zvz_LastError is
 *                                "") -- a move past the last row included;
 *   ZVZ_FAILURE_FAILED           the call failed (a statement the database
 *                                refused, a row or value it could not read,
 *                                a bad argument); the connection is usable;
 *   ZVZ_FAILURE_CONNECTION_LOST  the connection to the database server is
 *                                gone (the server ended the session, the
 *                                network failed): later calls on it fail;
 *   ZVZ_FAILURE_CONFLICT         another transaction at the same time stood
 *                                in the way: a deadlock or serialization
 *                                failure (the server rolled the open
 *                                transaction back), or a lock (SQLite: the
 *                                database) that another connection held
 *                                too long. Rolling back and running the
 *                                whole transaction again may succeed. A
 *                                key that another's committed row holds is
 *                                ZVZ_FAILURE_FAILED: it stays.
 * So a move that gives 0 reached the end of the rows exactly when this is
 * ZVZ_FAILURE_NONE right after it. An unknown handle gives
 * ZVZ_FAILURE_FAILED. Like zvz_LastError, valid until the next call on the
 * connection. */
#define ZVZ_FAILURE_NONE 0
#define ZVZ_FAILURE_FAILED 1
#define ZVZ_FAILURE_CONNECTION_LOST 2
#define ZVZ_FAILURE_CONFLICT 3
ZAVAZAZ_API int32_t zvz_LastFailure(int32_t hdbc);

/* TARGET as it may be shown to a person or written to a log: the value of
 * every PWD and PASSWORD key of an "odbc:" connection string becomes "***".
 * Writes it into BUFFER (SIZE bytes; cut to SIZE - 1 bytes and
 * NUL-terminated when SIZE > 0) and returns its whole length without the
 * NUL, so that a caller can size BUFFER; 0 for a NULL TARGET. The library's
 * own messages (zvz_LastError) never show a password. */
ZAVAZAZ_API int32_t zvz_ShownTarget(const char* target, char* buffer, int32_t size);

/* The number of statements open on HDBC (0 for an unknown handle), or on
 * every connection together when HDBC is 0. */
ZAVAZAZ_API int32_t zvz_OpenStatementCount(int32_t hdbc);

/* The number of columns of statement HSTMT, 0 for an unknown handle. */
ZAVAZAZ_API int32_t zvz_ColumnCount(int32_t hstmt);

/* How the value of column COLUMN (1-based) of the current row is stored.
 * ZVZ_COLUMN_NULL also when no row is current, or the column or the handle
 * is bad. A backend that cannot tell numbers from texts reports
 * ZVZ_COLUMN_TEXT for every value that is not NULL. */
#define ZVZ_COLUMN_NULL 0
#define ZVZ_COLUMN_INTEGER 1
#define ZVZ_COLUMN_REAL 2
#define ZVZ_COLUMN_TEXT 3 /* and every other kind, read as text */
ZAVAZAZ_API int32_t zvz_ColumnType(int32_t hstmt, int32_t column);

/* ---- Progress of a running query ------------------------------------- */

/* What a progress hook answers. */
#define ZVZ_PROGRESS_CONTINUE 0
#define ZVZ_PROGRESS_INTERRUPT 1

/* Called on the calling thread, every few milliseconds at most, while a
 * query of connection HDBC waits on its database: inside ExecSQL,
 * sysBufferTableMoveFrist and sysBufferTableMoveNext, from the start of the
 * statement to its first row and between rows, never in any other call (a
 * save, a transaction, odbc_GetMaxNo). ZVZ_PROGRESS_INTERRUPT interrupts the
 * query: the call returns 0 (no statement, or no row current) with
 * "interrupted" in zvz_LastError, and the connection is ready for the next
 * call at once; the statement, if it was opened, is still the caller's to
 * free. Until the server has ended an interrupted query the hook is asked on
 * (its answer then changes nothing). A server that has not ended it two
 * seconds after the interrupt is given up on: the call returns 0, and the
 * connection is lost for good: every later call on it fails at once, saying
 * so ("the connection is lost: ..."); zvz_Disconnect still closes it. The hook may call the
 * library: calls on HDBC made inside the hook run without it (the hook is never entered twice), and
 * inside it the moving statement cannot be freed, the connection not closed and its hook not
 * changed (those calls fail, or do nothing). */
typedef int32_t (*zvz_ProgressFn)(void* context, int32_t hdbc);

/* Installs the progress hook of connection HDBC (FN NULL removes it); it
 * stays until it is changed or the connection is closed. Returns 1, or 0
 * for an unknown handle or inside the hook. Not traced. */
ZAVAZAZ_API int32_t zvz_SetProgressHook(int32_t hdbc, zvz_ProgressFn fn, void* context);

/* One argument of a traced call: text (TEXT not NULL) or a number. A NULL
 * text argument of the call is traced as "". */
typedef struct zvz_TraceArg {
  const char* text;
  int32_t number;
} zvz_TraceArg;

/* Sees every call of the operations above (odbc_GetDbsFlag to
 * odbc_RollbackTrans), just before the call runs, with its name and its text
 * and number arguments in order; connection and statement handles are not
 * arguments here but HDBC tells the connection (0 where the call names none,
 * and the statement's connection for statement calls, 0 for an unknown
 * statement). sysBufferTableGetData shows its column, not its buffer. A call
 * that the fault injector makes fail is traced too. The zvz_ calls are not
 * traced, except zvz_GetValueView, as the sysBufferTableGetData it stands
 * for. The arguments are valid during the call only. */
typedef void (*zvz_TraceFn)(void* context, int32_t hdbc, const char* operation,
                            const zvz_TraceArg* args, int32_t argCount);

/* Installs the trace hook (NULL removes it). */
ZAVAZAZ_API void zvz_SetTrace(zvz_TraceFn fn, void* context);

#ifdef __cplusplus
}
#endif

#endif /* ZAVAZAZ_ZAVAZAZ_H */
