/*
 * Keeps one ODBC session usable from set-up through statements to the end of each transaction.
 * start() prepares the session, fills databases_ and selects its first entry; later selections go
 * through find() and applySelection(), which share databases_ and selected_. begin() records a
 * mark of the server's transaction, and later checks compare against it, because the driver's word
 * alone does not show that the transaction still exists. Failures collect in damage_, which
 * refuseWhenLost() and endTransaction() turn into refused statements and a refused commit. Public
 * calls first check that the connection is not lost, then settle open cursors before they send
 * anything.
 */
#include "odbc_connection.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "identifier.h"
#include "odbc_statement.h"
#include "pavex/text/text.h"

namespace zavazaz {
namespace {

// The databases every connection has, selected first: the system database.
constexpr std::string_view kStandardDatabases[] = {"TESK_SYS", "TESK_DATA"};

// The whole number that TEXT (a value of a numeric column) holds; a value
// with a fraction is rounded, halves to even.
bool parseNumber(const std::string& text, int64_t* value) {
  // Without this test an empty text would count as 0: strtoll stops at once, at the terminating
  // zero, and reports no error.
  if (text.empty()) return false;
  char* end = nullptr;
  errno = 0;
  // Whole numbers are read without going through a double, which cannot hold each integer above
  // 2^53. For "2.5" strtoll stops at the point, so strtod reads it below and the result is 2.
  const long long whole = std::strtoll(text.c_str(), &end, 10);
  if (*end == '\0' && errno == 0) {
    *value = whole;
    return true;
  }
  errno = 0;
  const double number = std::strtod(text.c_str(), &end);
  // The limit lies below 2^63 (about 9.22e18), so the rounded value fits an int64_t. A whole
  // number too large for strtoll, such as 9300000000000000000, also gets here and is refused.
  if (*end != '\0' || errno != 0 || !std::isfinite(number) || std::fabs(number) > 9.0e18) {
    return false;
  }
  *value = pavex::text::roundHalfEven(number);
  return true;
}

// What every statement of a lost transaction, and its commit, fail with.
constexpr std::string_view kLostReason =
    "the transaction was lost (the connection failed, or the server rolled it back);"
    " nothing of it is kept";

}  // namespace

// probe_ is filled from the member server_, not from the parameter, which has been moved from by
// then. This relies on server_ being declared before probe_ in the class.
OdbcConnection::OdbcConnection(OdbcHandle env, OdbcHandle dbc, std::unique_ptr<OdbcServer> server,
                               BoundedReads reads)
    : env_(std::move(env)),
      dbc_(std::move(dbc)),
      server_(std::move(server)),
      boundedReads_(reads),
      probe_(server_->transactionProbe()) {}

OdbcConnection::~OdbcConnection() {
  // The driver may still work on the connection for a call given up on;
  // the server rolls an open transaction back when the session ends.
  if (wait_.handOver(&env_, &dbc_)) return;
  // The rollback must come before the disconnect: ODBC refuses SQLDisconnect while a transaction
  // is open and leaves the connection up.
  if (inTransaction_) (void)SQLEndTran(SQL_HANDLE_DBC, dbc(), SQL_ROLLBACK);
  (void)SQLDisconnect(dbc());
}

// An interrupted statement is known by the exact message "interrupted", so that text must stay the
// same wherever the status is made.
bool OdbcConnection::interrupted(const Status& status) const {
  return wait_.lost() || (!status.isOk() && status.message() == "interrupted");
}

Status OdbcConnection::readDatabases() {
  std::vector<std::string> names;
  if (Status status = OdbcStatement::readColumn(dbc(), server_->databaseList(), &names);
      !status.isOk()) {
    return status;
  }
  // Only a plain identifier can ever be selected.
  std::erase_if(names, [](const std::string& name) { return !isPlainIdentifier(name); });
  // Sorting fixes the order of the databases behind the standard ones, whatever order the server
  // lists them in. With ALPHA, TESK_DATA and TESK_SYS on the server, databases_ becomes TESK_SYS,
  // TESK_DATA, ALPHA.
  std::sort(names.begin(), names.end());
  databases_.clear();
  for (const std::string_view standard : kStandardDatabases) {
    // The exact spelling first, else the first that differs only in case.
    auto it = std::find(names.begin(), names.end(), standard);
    if (it == names.end()) {
      it = std::find_if(names.begin(), names.end(),
                        [&](const std::string& name) { return sameName(name, standard); });
    }
    // A missing standard database is left out without an error here; findDatabases() notices it
    // and creates it.
    if (it == names.end()) continue;
    databases_.push_back(std::move(*it));
    // Taken out so that the loop below does not append it a second time.
    names.erase(it);
  }
  for (std::string& name : names) databases_.push_back(std::move(name));
  return Status::ok();
}

Status OdbcConnection::start() {
  if (Status status = setUpSession(); !status.isOk()) return status;
  return findDatabases();
}

// The session's id is asked for and the interrupting statement built now, while the session is
// free to answer; once a call hangs, it could not be asked. Each early return leaves wait_ without
// this way of interrupting.
void OdbcConnection::allowInterruptFromBeside(
    std::function<void(const std::string& sql)> runElsewhere) {
  const std::string idQuery = server_->sessionId();
  if (idQuery.empty()) return;
  std::vector<std::string> id;
  if (!OdbcStatement::readColumn(dbc(), idQuery, &id).isOk() || id.size() != 1) return;
  std::string sql = server_->interruptFromBeside(id[0]);
  if (sql.empty()) return;
  wait_.setInterruptFromBeside(
      [runElsewhere = std::move(runElsewhere), sql = std::move(sql)] { runElsewhere(sql); });
}

Status OdbcConnection::setUpSession() {
  for (const std::string& sql : server_->sessionSetup()) {
    if (Status status = OdbcStatement::run(dbc(), sql, &damage_); !status.isOk()) return status;
  }
  // Failures of these settings are ignored, since a server may not know them; the session check
  // below still decides whether the session can be used.
  for (const std::string& sql : server_->sessionSetupWhereKnown()) {
    (void)OdbcStatement::run(dbc(), sql);
  }
  std::vector<std::string> problems;
  if (Status status = OdbcStatement::readColumn(dbc(), server_->sessionCheck(), &problems);
      !status.isOk()) {
    return status;
  }
  if (problems.size() != 1) return Status::error("the session check gave no answer");
  // The check answers with one value: empty when all is well, else a text that says what is wrong.
  if (!problems[0].empty()) return Status::error("the session cannot be used: " + problems[0]);
  return Status::ok();
}

Status OdbcConnection::findDatabases() {
  if (Status status = readDatabases(); !status.isOk()) return status;
  bool created = false;
  for (const std::string_view standard : kStandardDatabases) {
    if (find(standard) != databases_.size()) continue;
    if (Status status = OdbcStatement::run(dbc(), server_->createDatabase(standard), &damage_);
        !status.isOk()) {
      return Status::error("no database " + std::string(standard) +
                           " on the server, and it cannot be made: " + status.message());
    }
    created = true;
  }
  // The list is read again so that new databases appear under the server's own spelling and in
  // their proper place.
  if (created) {
    if (Status status = readDatabases(); !status.isOk()) return status;
  }
  for (const std::string_view standard : kStandardDatabases) {
    if (find(standard) == databases_.size()) {
      return Status::error("the server does not show the database " + std::string(standard));
    }
  }
  // Position 0 is "TESK_SYS" only because the loop above made sure that both standard databases
  // are in the list.
  return applySelection(0);
}

// The whole list is searched for the exact spelling before case is ignored, so with both SALES and
// Sales present, "Sales" finds the second and not the first that is similar.
size_t OdbcConnection::find(std::string_view name) const {
  const auto exact = std::find(databases_.begin(), databases_.end(), name);
  if (exact != databases_.end()) return static_cast<size_t>(exact - databases_.begin());
  const auto similar =
      std::find_if(databases_.begin(), databases_.end(),
                   [&](const std::string& known) { return sameName(known, name); });
  return static_cast<size_t>(similar - databases_.begin());
}

// Passes the chosen database first and the others after it in their usual order: with TESK_SYS,
// TESK_DATA, ALPHA and position 1, the order is TESK_DATA, TESK_SYS, ALPHA. SELECTED must be a
// valid position.
Status OdbcConnection::applySelection(size_t selected) {
  std::vector<std::string> order{databases_[selected]};
  for (size_t i = 0; i < databases_.size(); ++i) {
    if (i != selected) order.push_back(databases_[i]);
  }
  if (Status status = OdbcStatement::run(dbc(), server_->selectDatabase(order), &damage_);
      !status.isOk()) {
    return status;
  }
  // Set only once the server has accepted the selection, because endTransaction() applies
  // selected_ again after a rollback.
  selected_ = selected;
  return Status::ok();
}

Status OdbcConnection::selectDatabase(std::string_view name) {
  if (wait_.lost()) return ServerWait::lostError();
  // The C layer refuses other names; a name never becomes SQL otherwise.
  if (!isPlainIdentifier(name)) return Status::error("not a database name");
  settleCursors();
  const size_t found = find(name);
  if (found == databases_.size()) {
    return Status::error("no database " + std::string(name) + " on this connection");
  }
  return applySelection(found);
}

Status OdbcConnection::maxNo(std::string_view column, std::string_view table, int64_t* value) {
  if (wait_.lost()) return ServerWait::lostError();
  // Both names are pasted into the SQL text below, so this test must stay ahead of it.
  if (!isPlainIdentifier(column) || !isPlainIdentifier(table)) {
    return Status::error("not a column and table name");
  }
  if (Status status = refuseWhenLost(); !status.isOk()) return status;
  settleCursors();
  std::vector<std::string> queries{"Select Max(" + std::string(column) + ") From " +
                                   std::string(table)};
  if (inTransaction_) queries = server_->greatestHeld(column, table);
  std::unique_ptr<OdbcStatement> statement;
  Row row = Row::kNone;
  // The queries run in order and the answer is taken from the last one. If there were none, row
  // would stay kNone and the null statement would not be touched below.
  for (const std::string& sql : queries) {
    if (Status status = openResolved(sql, &statement); !status.isOk()) {
      return watchTransaction(std::move(status));
    }
    if (Status status = watchTransaction(statement->moveNext(&row)); !status.isOk()) {
      return status;
    }
  }
  if (row == Row::kNone || statement->columnCount() != 1) {
    return Status::error("the greatest " + std::string(column) + " gave no row");
  }
  std::string text;
  // Max over no rows still gives one row, holding NULL.
  if (statement->text(1, &text) == Value::kNull) {
    *value = 0;  // no rows, or none with a value
    return Status::ok();
  }
  if (!parseNumber(text, value)) {
    return Status::error("the greatest " + std::string(column) + " of " + std::string(table) +
                         " is not a number: " + text);
  }
  return Status::ok();
}

// ODBC commits an open transaction when autocommit is turned on, so endTransaction() calls
// SQLEndTran before it comes here.
Status OdbcConnection::setAutocommit(Autocommit mode) {
  const auto value =
      static_cast<uintptr_t>(mode == Autocommit::kOn ? SQL_AUTOCOMMIT_ON : SQL_AUTOCOMMIT_OFF);
  return dbc_.check(
      SQLSetConnectAttrW(dbc(), SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(value), 0),
      mode == Autocommit::kOn ? "turning autocommit on" : "turning autocommit off", &damage_);
}

Status OdbcConnection::begin() {
  if (wait_.lost()) return ServerWait::lostError();
  if (inTransaction_) return Status::error("a transaction is open already");
  settleCursors();
  if (Status status = setAutocommit(Autocommit::kOff); !status.isOk()) return status;
  inTransaction_ = true;
  // Cleared so that damage noted before this transaction does not make it look lost.
  damage_ = Damage::kNone;
  Status status = Status::ok();
  for (const std::string& sql : probe_.start) {
    status = OdbcStatement::run(dbc(), sql, &damage_);
    if (!status.isOk()) break;
  }
  // Read after the start statements, so that the mark belongs to the transaction they opened.
  if (status.isOk()) status = readTransactionMark(&transactionMark_);
  // The rollback also turns autocommit on again; the caller gets the failure that stopped begin(),
  // not the outcome of the rollback.
  if (!status.isOk()) {
    (void)endTransaction(Transaction::kRollback);
    return status;
  }
  return Status::ok();
}

Status OdbcConnection::readTransactionMark(std::string* mark) {
  std::vector<std::string> values;
  if (Status status = OdbcStatement::readColumn(dbc(), probe_.mark, &values); !status.isOk()) {
    return status;
  }
  if (values.size() != 1) return Status::error("the transaction's mark gave no single value");
  *mark = std::move(values[0]);
  return Status::ok();
}

// Goes from cheap to costly: damage already noted, then the driver's own view of the connection,
// then a query to the server. A mark that cannot be read counts as a loss, just like one that
// differs.
bool OdbcConnection::transactionLost() {
  if (damage_ != Damage::kNone) return true;
  SQLUINTEGER dead = SQL_CD_FALSE;
  const SQLRETURN rc = SQLGetConnectAttrW(dbc(), SQL_ATTR_CONNECTION_DEAD, &dead, 0, nullptr);
  if (succeeded(rc) && dead == SQL_CD_TRUE) {
    damage_ = Damage::kConnectionLost;
    return true;
  }
  std::string mark;
  if (!readTransactionMark(&mark).isOk() || mark != transactionMark_) {
    if (damage_ == Damage::kNone) damage_ = Damage::kTransactionLost;
  }
  return damage_ != Damage::kNone;
}

Status OdbcConnection::refuseWhenLost() const {
  // damage_ counts only inside a transaction; a value left from an earlier one does not block
  // statements outside.
  if (!inTransaction_ || damage_ == Damage::kNone) return Status::ok();
  // A lost connection stays what it is, so a host can tell it from a
  // transaction the server rolled back on a connection that still works.
  if (damage_ == Damage::kConnectionLost) return Status::connectionLost(std::string(kLostReason));
  return Status::error(std::string(kLostReason));
}

Status OdbcConnection::watchTransaction(Status status, std::string_view sql) {
  if (!inTransaction_ || damage_ != Damage::kNone) return status;
  // A mark that tells which transaction is open can wait for the check before the commit, so a
  // successful statement costs no extra query.
  if (status.isOk() && probe_.tells == TransactionProbe::Tells::kWhichTransaction) return status;
  // The check only updates damage_; the caller still sees the statement's own error.
  if (!status.isOk()) {
    (void)transactionLost();
    return status;
  }
  std::string mark;
  if (!readTransactionMark(&mark).isOk()) {
    if (damage_ == Damage::kNone) damage_ = Damage::kTransactionLost;
  } else if (mark != transactionMark_ && !server_->commitsFirst(sql)) {
    // The server rolled the transaction back, though the statement
    // succeeded: what came before it is gone.
    damage_ = Damage::kTransactionLost;
  } else if (mark != transactionMark_) {
    // A statement that committed the transaction first: it goes on.
    for (const std::string& start : probe_.start) {
      // transactionMark_ keeps the value read in begin(), and later checks compare against it. A
      // start statement that fails counts as a loss, so the statements that follow are refused.
      if (!OdbcStatement::run(dbc(), start, &damage_).isOk() && damage_ == Damage::kNone) {
        damage_ = Damage::kTransactionLost;
      }
    }
  }
  return status;
}

Status OdbcConnection::endTransaction(Transaction how) {
  // A driver may well report a commit without a session, or after the
  // server rolled the transaction back, as done: it was not.
  if (how == Transaction::kCommit && transactionLost()) {
    // Must be taken before inTransaction_ is cleared, since refuseWhenLost() reports success
    // outside a transaction.
    Status lost = refuseWhenLost();
    (void)SQLEndTran(SQL_HANDLE_DBC, dbc(), SQL_ROLLBACK);
    inTransaction_ = false;
    (void)setAutocommit(Autocommit::kOn);
    (void)applySelection(selected_);
    return lost;
  }
  Status status = dbc_.check(
      SQLEndTran(SQL_HANDLE_DBC, dbc(), how == Transaction::kCommit ? SQL_COMMIT : SQL_ROLLBACK),
      how == Transaction::kCommit ? "committing" : "rolling back", &damage_);
  const bool rolledBack = how == Transaction::kRollback || !status.isOk();
  if (how == Transaction::kCommit && !status.isOk()) {
    // Nothing of a failed commit is kept.
    (void)SQLEndTran(SQL_HANDLE_DBC, dbc(), SQL_ROLLBACK);
  }
  // The transaction is over, whatever the server says from here on.
  inTransaction_ = false;
  Status autocommit = setAutocommit(Autocommit::kOn);
  if (status.isOk() && !autocommit.isOk()) status = std::move(autocommit);
  // A successful commit keeps the selection, so it is applied again only after a rollback or a
  // failed commit. The first failure is the one returned.
  if (rolledBack) {
    Status selection = applySelection(selected_);
    if (status.isOk()) status = std::move(selection);
  }
  return status;
}

Status OdbcConnection::commit() {
  if (wait_.lost()) return ServerWait::lostError();
  if (!inTransaction_) return Status::error("no transaction is open");
  settleCursors();
  return endTransaction(Transaction::kCommit);
}

// Unlike commit(), this does not look at damage_, so a caller can end a lost transaction here.
Status OdbcConnection::rollback() {
  if (wait_.lost()) return ServerWait::lostError();
  if (!inTransaction_) return Status::error("no transaction is open");
  settleCursors();
  return endTransaction(Transaction::kRollback);
}

}  // namespace zavazaz
