/*
 * Calls of the database-access library that the scripted host needs beyond
 * zavazaz.h, declared here until zavazaz.h carries them. They are weak, so
 * that the command still links against a library without them; the
 * commands that need one then report that the library lacks it.
 */
#ifndef PAVEX_HOST_ZAVAZAZ_ADDITIONS_H
#define PAVEX_HOST_ZAVAZAZ_ADDITIONS_H

#include "zavazaz/zavazaz.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Opens a connection to TARGET as zvz_Connect does, for the host's own use
 * beside the connections it hands to components: its handle is taken from a
 * range of its own (counted down from INT32_MAX), so that the handles of
 * zvz_Connect still count 1, 2, ... in a process. Returns 0 on failure, the
 * reason in zvz_LastError(0). Its calls are traced like any other. */
int32_t zvz_ConnectSide(const char* target) __attribute__((weak));

/* The number of columns of statement HSTMT, 0 for an unknown handle. */
int32_t zvz_ColumnCount(int32_t hstmt) __attribute__((weak));

/* How the value of column COLUMN (1-based) of the current row is stored.
 * 0 also when no row is current, or the column or the handle is bad. */
#define ZVZ_COLUMN_NULL 0
#define ZVZ_COLUMN_INTEGER 1
#define ZVZ_COLUMN_REAL 2
#define ZVZ_COLUMN_TEXT 3 /* and every other kind, read as text */
int32_t zvz_ColumnType(int32_t hstmt, int32_t column) __attribute__((weak));

#ifdef __cplusplus
}
#endif

#endif /* PAVEX_HOST_ZAVAZAZ_ADDITIONS_H */
