// What differs between the database servers behind ODBC: how a session is
// set up so that doubling apostrophes is the whole quoting rule and text is
// UTF-8, what a database of the library is on the server, and how one is
// selected.
//
//  - PostgreSQL: the library's databases are the schemas of the one database
//    that the connection string names ("TESK_SYS" is the schema tesk_sys, as
//    an unquoted name folds). Selecting one sets the search path to it, then
//    to the others, so unqualified names resolve in the selected database
//    first and then in the others, and new tables go to the selected one.
//  - MariaDB (and MySQL): the library's databases are the server's
//    databases. Selecting one makes it the current database (USE). The
//    server resolves an unqualified name in that database only, so the
//    library names the database of a table that only another one has (see
//    odbc_connection.h).
//
// Names of databases are matched without regard to case, the exact spelling
// first.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "odbc_row_block.h"
#include "server_sql.h"

namespace zavazaz {

// What an unqualified table name of a statement reaches on the server.
enum class NameLookup {
  kEveryDatabase,  // the server looks through the databases in order
  kSelectedOnly,   // the server sees the selected database alone
};

// How a server tells that the transaction the library began is still open
// on it (see OdbcServer::transactionProbe).
struct TransactionProbe {
  // What the mark can tell.
  enum class Tells {
    kWhichTransaction,  // the open transaction apart from any later one
    kWhetherOneIsOpen,  // only that some transaction is open
  };
  // Statements run when a transaction begins, after autocommit was turned
  // off, so that the server holds the transaction from then on.
  std::vector<std::string> start;
  // A query of one row and one value, read when the transaction begins and
  // again later: another value, or a failure, means that the server no longer
  // holds the transaction (it rolled it back, or the session lost it).
  std::string mark;
  Tells tells;
};

class OdbcServer {
 public:
  // The server whose SQL_DBMS_NAME is DBMS, or nullptr when the library does
  // not know how to make that server's quoting safe.
  static std::unique_ptr<OdbcServer> forDbmsName(std::string_view dbms);

  virtual ~OdbcServer() = default;

  virtual SqlDialect dialect() const = 0;
  virtual NameLookup nameLookup() const = 0;
  // How values are best read: as narrow text where the driver gives the
  // session's UTF-8 (see sessionCheck) to a fetch in a UTF-8 thread locale
  // (see utf8_locale.h) at less cost than wide text; else as wide text.
  virtual BoundText boundText() const = 0;

  // Statements run in order on every new session.
  virtual std::vector<std::string> sessionSetup() const = 0;
  // Statements run after those where the server knows them; a server that
  // does not is used without.
  virtual std::vector<std::string> sessionSetupWhereKnown() const { return {}; }
  // A query of one row and one text column: "" when the session is as the
  // library needs it, else what is wrong with it.
  virtual std::string sessionCheck() const = 0;

  // Where the driver's own cancel does not reach every call that waits on
  // the server (psqlODBC cancels a running query, not a fetch of the next
  // piece of a cursor): a query of one row and one value that names the
  // session, and the statement that, run on another session, interrupts
  // what session ID runs ("" when ID is not such a name). "" otherwise.
  virtual std::string sessionId() const { return ""; }
  virtual std::string interruptFromBeside(std::string_view /*id*/) const { return ""; }

  // A query whose rows name (first column) the databases of the library that
  // the account can use.
  virtual std::string databaseList() const = 0;
  // The statement that makes database NAME (a plain identifier).
  virtual std::string createDatabase(std::string_view name) const = 0;
  // The statement that selects ORDER[0], with ORDER[1..] the others as the
  // server names them (plain identifiers).
  virtual std::string selectDatabase(std::span<const std::string> order) const = 0;

  // How the library watches its transactions on this server.
  virtual TransactionProbe transactionProbe() const = 0;
  // Whether statement SQL, run inside a transaction, first commits it as the
  // server always does (MariaDB: a definition of a table), so that the
  // transaction is over after it without being lost. Any other statement
  // after which the server holds no transaction lost it.
  virtual bool commitsFirst(std::string_view /*sql*/) const { return false; }
  // Inside a transaction: the queries that read the greatest number of
  // COLUMN in TABLE (plain identifiers) and hold it until the transaction
  // ends, the last one giving the number. Another transaction that runs
  // them meanwhile waits for this one to end and then reads the number that
  // it left, so that two transactions never number their rows alike.
  virtual std::vector<std::string> greatestHeld(std::string_view column,
                                                std::string_view table) const = 0;
};

}  // namespace zavazaz
