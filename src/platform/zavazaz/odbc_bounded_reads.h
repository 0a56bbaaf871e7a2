// Results that the driver reads from the server in bounded pieces.
//
// psqlODBC reads a whole result into its own memory while the query runs,
// unless its declare/fetch mode is on (UseDeclareFetch=1 in the connection
// string or the data source, Fetch=N rows at a time, 100 unless given): a
// query is then a cursor on the server, a scrollable one for the library's
// static cursors, so that sysBufferTableMoveFrist still fetches the first
// row after others were read. A fetch that needs rows beyond those the
// driver holds goes to the server; the library watches such fetches like
// the query itself (odbc_wait.h), so that a stop, the cancel and the grace
// after it act there too. The rows of a large result then cost the process
// one piece at a time, and its first row comes as soon as the server has a
// piece.
//
// The library does not turn the mode on by itself: PostgreSQL runs no
// cursor's query in parallel, so a search that reads the whole table takes
// longer, and outside a transaction the driver keeps one open around each
// cursor until it is closed, holding its locks meanwhile (README, "Large
// results on PostgreSQL", has the figures).
//
// MariaDB Connector/ODBC (3.1) streams a result only with its option
// NO_CACHE and a forward-only cursor; the library asks for static cursors,
// so MariaDB's results are read whole.
#pragma once

#include <sql.h>
#include <sqlext.h>

namespace zavazaz {

class BoundedReads {
 public:
  // Whole results.
  BoundedReads() = default;
  // How the driver of the connection DBC reads its results.
  static BoundedReads forConnection(SQLHDBC dbc);

  // How many rows the driver reads from the server at a time; 0 when it
  // reads each whole result while the query runs (a fetch then never waits
  // on the server).
  SQLULEN pieceRows() const { return pieceRows_; }

 private:
  SQLULEN pieceRows_ = 0;
};

}  // namespace zavazaz
