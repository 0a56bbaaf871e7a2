// The caller's statements on an ODBC connection: checked, mended, and with
// their bare table names resolved as the library resolves names.
#include <algorithm>
#include <optional>

#include "identifier.h"
#include "odbc_connection.h"
#include "sql_text.h"

namespace zavazaz {
namespace {

// A table of the server: its database and its name, as the catalog has them.
struct TableName {
  std::string database;
  std::string name;
};

// SQL string literals of NAMES (plain identifiers), separated by commas.
std::string literalList(const std::vector<std::string>& names) {
  std::string list;
  for (const std::string& name : names) {
    if (!list.empty()) list += ", ";
    list += "'" + name + "'";
  }
  return list;
}

bool holds(const std::vector<TableName>& tables, std::string_view database, std::string_view name) {
  return std::any_of(tables.begin(), tables.end(), [&](const TableName& table) {
    return sameName(table.database, database) && sameName(table.name, name);
  });
}

}  // namespace

Status OdbcConnection::prepare(std::string_view sql, std::string* sent) const {
  if (!holdsOneStatement(sql, server_->dialect())) {
    return Status::error("the text holds more than one statement");
  }
  *sent = withPlainBackslashesInLike(sql, server_->dialect());
  return Status::ok();
}

void OdbcConnection::resolve(const std::string& sql, std::string* resolved) {
  *resolved = sql;
  if (server_->nameLookup() == NameLookup::kEveryDatabase) return;
  std::vector<std::string> names;
  {
    const SqlText text(sql);
    const std::optional<size_t> created = text.createdName();
    for (const size_t token : text.bareNames()) {
      std::string name = text.name(token);
      if (token == created || !isPlainIdentifier(name)) continue;
      if (std::none_of(names.begin(), names.end(),
                       [&](const std::string& known) { return sameName(known, name); })) {
        names.push_back(std::move(name));
      }
    }
  }
  if (names.empty()) return;
  std::unique_ptr<OdbcStatement> catalog;
  const std::string lookup =
      "Select TABLE_SCHEMA, TABLE_NAME From information_schema.TABLES Where TABLE_SCHEMA In (" +
      literalList(databases_) + ") And TABLE_NAME In (" + literalList(names) + ")";
  // Watched like the caller's query it serves: the server may stall here too.
  if (!OdbcStatement::open(dbc(), lookup, &damage_, &catalog, BoundText::kWide, &wait_).isOk())
    return;
  std::vector<TableName> tables;
  for (Row row = Row::kNone; catalog->moveNext(&row).isOk() && row == Row::kCurrent;) {
    TableName& table = tables.emplace_back();
    (void)catalog->text(1, &table.database);
    (void)catalog->text(2, &table.name);
  }
  // One database at a time: once qualified, a name is no longer bare.
  for (size_t target = 0; target < databases_.size(); ++target) {
    if (target == selected_) continue;
    const SqlText text(*resolved);
    const std::optional<size_t> created = text.createdName();
    std::vector<size_t> tokens;
    for (const size_t token : text.bareNames()) {
      const std::string name = text.name(token);
      if (token == created || holds(tables, databases_[selected_], name)) continue;
      // The first database in order that has the table.
      for (size_t other = 0; other < databases_.size(); ++other) {
        if (other == selected_ || !holds(tables, databases_[other], name)) continue;
        if (other == target) tokens.push_back(token);
        break;
      }
    }
    if (!tokens.empty()) *resolved = text.qualified(tokens, databases_[target]);
  }
}

Status OdbcConnection::runResolved(const std::string& sql,
                                   const std::function<Status(const std::string&)>& run) {
  std::string resolved;
  resolve(sql, &resolved);
  if (wait_.lost()) return ServerWait::lostError();
  Status status = run(resolved);
  // An interrupted statement is not run again.
  if (status.isOk() || resolved == sql || damage_ != Damage::kNone || interrupted(status)) {
    return status;
  }
  return run(sql);
}

Status OdbcConnection::openResolved(const std::string& sql,
                                    std::unique_ptr<OdbcStatement>* statement, PieceReads pieces) {
  return runResolved(sql, [&](const std::string& text) {
    PieceReads reads = pieces;
    if (reads.cursors && boundedReads_.byEstimate() && !expectsLargeResult(text)) {
      reads.cursors = nullptr;
    }
    return OdbcStatement::open(dbc(), text, &damage_, statement, server_->boundText(), &wait_,
                               reads);
  });
}

bool OdbcConnection::expectsLargeResult(const std::string& sql) {
  if (!BoundedReads::canBeExplained(sql)) return false;
  // Watched as the query will be; its failures are no failures of the
  // connection's (no damage).
  std::unique_ptr<OdbcStatement> plan;
  if (!OdbcStatement::open(dbc(), "Explain " + sql, nullptr, &plan, server_->boundText(), &wait_)
           .isOk()) {
    return false;
  }
  Row row = Row::kNone;
  std::string firstLine;
  if (!plan->moveNext(&row).isOk() || row != Row::kCurrent ||
      plan->text(1, &firstLine) != Value::kText) {
    return false;
  }
  bool parallel = false;
  std::string line;
  while (!parallel && plan->moveNext(&row).isOk() && row == Row::kCurrent) {
    parallel = plan->text(1, &line) == Value::kText && BoundedReads::showsParallelWorkers(line);
  }
  return BoundedReads::planIsLarge(firstLine, parallel);
}

Status OdbcConnection::query(std::string_view sql, std::unique_ptr<Statement>* statement) {
  if (wait_.lost()) return ServerWait::lostError();
  std::string sent;
  if (Status status = prepare(sql, &sent); !status.isOk()) return status;
  if (Status status = refuseWhenLost(); !status.isOk()) return status;
  settleCursors();
  PieceReads pieces{boundedReads_.pieceRows()};
  // A watched query may read a large table: in pieces where the library can
  // ask for them.
  if (pieces.rows == 0 && boundedReads_.piecesOnRequest() && wait_.watching()) {
    pieces.cursors = &cursors_;
  }
  std::unique_ptr<OdbcStatement> opened;
  if (Status status = watchTransaction(openResolved(sent, &opened, pieces), sent); !status.isOk()) {
    return status;
  }
  *statement = std::move(opened);
  return Status::ok();
}

Status OdbcConnection::execute(std::string_view sql) {
  if (wait_.lost()) return ServerWait::lostError();
  std::string sent;
  if (Status status = prepare(sql, &sent); !status.isOk()) return status;
  if (Status status = refuseWhenLost(); !status.isOk()) return status;
  settleCursors();
  return watchTransaction(
      runResolved(
          sent, [&](const std::string& text) { return OdbcStatement::run(dbc(), text, &damage_); }),
      sent);
}

}  // namespace zavazaz
