// The ODBC backend (openOdbcConnection in backend.h): a connection through
// the unixODBC driver manager to a PostgreSQL server (psqlODBC, the driver
// "PostgreSQL Unicode") or a MariaDB or MySQL server (MariaDB
// Connector/ODBC). Other servers are refused: the library would not know
// how to keep their quoting safe.
//
// Every session is set up before it is used, and the connect fails when it
// cannot be:
//  - PostgreSQL: standard_conforming_strings on, client encoding UTF8;
//  - MariaDB: NO_BACKSLASH_ESCAPES and ANSI_QUOTES added to the session's
//    sql_mode, connection character set utf8mb4 (CHARSET=utf8mb4);
// so that a backslash is an ordinary character in a literal, doubling
// apostrophes is the whole quoting rule, a double-quoted word is a name,
// and text is UTF-8 end to end. Then "TESK_SYS" and "TESK_DATA" are made
// where they are missing (see odbc_server.h for what they are on each
// server) and "TESK_SYS" is selected. Failures carry the driver's
// diagnostic records.
//
// A statement runs when it is opened (ExecSQL), so its failure shows there.
// Its rows come through a static cursor, which sysBufferTableMoveFrist
// scrolls back to the first row (the rows as they were at the first run);
// with a driver that offers none the query runs again. Where the driver
// reads results in bounded pieces (odbc_bounded_reads.h), the fetches that
// go to the server are watched like the query; where the library can ask
// for pieces, a query that the caller's progress hook watches is read so.
//
// Transactions: odbc_BeginTrans turns autocommit off and opens the
// transaction on the server; a commit or rollback ends it with SQLEndTran
// and turns autocommit on again. One transaction covers every database of
// the connection. A failed commit is rolled back. The selection outlives a
// rollback (PostgreSQL would undo a search path set inside the transaction,
// so it is set again). On MariaDB a statement that defines tables (Create,
// Drop, Alter) commits the open transaction first, as that server always
// does.
//
// A transaction that the server no longer holds is lost: a failure that
// took it (a lost connection, a deadlock, a conflict at a Galera node), or
// the server's own word (see TransactionProbe in odbc_server.h: read after a
// failed statement, before the commit, and on MariaDB after every statement
// of the transaction; a statement that succeeded and left no transaction
// open lost it too, unless it ended it itself, see
// OdbcServer::commitsFirst). From then on every statement fails, and the commit
// fails and rolls back, whatever the driver would say: with autocommit off a
// driver and a server quietly open a new transaction for the next statement,
// whose commit would keep only the statements after the loss.
//
// A caller's statement is refused when it holds more than one, and reaches
// the server with the backslashes of its LIKE patterns made plain
// (server_sql.h).
//
// Names. On a server that sees the selected database alone (MariaDB), a
// bare table name of a statement (the caller's, or odbc_GetMaxNo's) that the
// selected database lacks is written DATABASE.NAME with the first other
// database that has it, so that unqualified names resolve in the selected
// database first, then in the others, on every backend. The server's
// catalog tells which database has which table, asked for each statement
// that has bare names. A word that only looks like such a table (a column
// spelt like a table of another database) may make the written statement
// fail: it then runs once more as the caller wrote it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "backend.h"
#include "odbc_bounded_reads.h"
#include "odbc_handle.h"
#include "odbc_server.h"
#include "odbc_statement.h"
#include "odbc_wait.h"

namespace zavazaz {

class OdbcConnection final : public Connection {
 public:
  // Takes over the connected DBC of environment ENV, a session of SERVER,
  // whose caller's queries are read as READS allows.
  OdbcConnection(OdbcHandle env, OdbcHandle dbc, std::unique_ptr<OdbcServer> server,
                 BoundedReads reads);
  // Rolls an open transaction back and disconnects.
  ~OdbcConnection() override;

  // Sets the session up as SERVER needs and checks that it is so, reads the
  // server's databases, makes "TESK_SYS" and "TESK_DATA" where they are
  // missing, and selects "TESK_SYS". REQUIRES: the first call.
  [[nodiscard]] Status start();
  // Where the server has a way to interrupt a session's statement from
  // another session (see OdbcServer::interruptFromBeside), lets the calls
  // that the driver's cancel does not reach be interrupted so: through
  // RUN_ELSEWHERE, which runs its statement on a session of its own, on a
  // helper thread. Without one, they are given up on after the grace.
  void allowInterruptFromBeside(std::function<void(const std::string& sql)> runElsewhere);

  Status selectDatabase(std::string_view name) override;
  Status query(std::string_view sql, std::unique_ptr<Statement>* statement) override;
  Status execute(std::string_view sql) override;
  Status maxNo(std::string_view column, std::string_view table, int64_t* value) override;
  Status begin() override;
  Status commit() override;
  Status rollback() override;
  void setProgress(Progress* progress) override { wait_.setProgress(progress); }

 private:
  enum class Autocommit { kOn, kOff };
  enum class Transaction { kCommit, kRollback };

  SQLHDBC dbc() const { return dbc_.get(); }
  Status setUpSession();
  Status findDatabases();
  Status readDatabases();
  // The position of database NAME in databases_, or databases_.size().
  size_t find(std::string_view name) const;
  Status applySelection(size_t selected);
  Status setAutocommit(Autocommit mode);
  Status endTransaction(Transaction how);
  // Reads the server's mark of the open transaction into *mark.
  Status readTransactionMark(std::string* mark);
  // True when the open transaction cannot be committed any more; reads the
  // mark again when nothing has told so yet.
  bool transactionLost();
  // Before a statement of the caller's: a failure when it would run in a
  // lost transaction.
  Status refuseWhenLost() const;
  // After statement SQL (of the caller's, or the library's own when empty)
  // gave STATUS: inside a transaction, notes whether the server still holds
  // it. Returns STATUS.
  Status watchTransaction(Status status, std::string_view sql = {});
  // Refuses SQL when it holds more than one statement, else stores it with
  // its LIKE patterns mended in *sent.
  Status prepare(std::string_view sql, std::string* sent) const;
  // Stores in *resolved the text SQL with the database named before each
  // bare table name that the server would not find, as above; SQL itself
  // when there is none, or when the server's catalog cannot be read.
  void resolve(const std::string& sql, std::string* resolved);
  // Runs RUN with SQL resolved, and once more with SQL as written when that
  // fails and the failure left the transaction intact.
  Status runResolved(const std::string& sql, const std::function<Status(const std::string&)>& run);
  // Whether the server's planner expects the query SQL to give a large
  // result (odbc_bounded_reads.h); false when it cannot tell.
  bool expectsLargeResult(const std::string& sql);
  // Opens SQL through runResolved; PIECES as for OdbcStatement::open, less
  // the pieces where the library asks the planner and it expects a small
  // result.
  Status openResolved(const std::string& sql, std::unique_ptr<OdbcStatement>* statement,
                      PieceReads pieces = {});
  // Before anything else runs on the connection: the cursors opened in
  // pieces are read to their end and closed (see odbc_bounded_reads.h).
  void settleCursors() { cursors_.settle(); }
  // Whether STATUS is the failure of a statement that the caller interrupted,
  // or of a connection lost that way.
  bool interrupted(const Status& status) const;

  OdbcHandle env_;
  OdbcHandle dbc_;
  std::unique_ptr<OdbcServer> server_;
  BoundedReads boundedReads_;
  OpenCursors cursors_;
  // As the server names them: "TESK_SYS", "TESK_DATA", then the others.
  std::vector<std::string> databases_;
  size_t selected_ = 0;
  bool inTransaction_ = false;
  // What the failures since the transaction began did to it.
  Damage damage_ = Damage::kNone;
  TransactionProbe probe_;
  // The server's mark of the open transaction, read when it began.
  std::string transactionMark_;
  // Through which the caller's queries run; lost for good once the server
  // did not end a cancelled one.
  ServerWait wait_;
};

}  // namespace zavazaz
