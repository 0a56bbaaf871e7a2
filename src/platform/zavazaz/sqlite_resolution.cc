// How the SQLite backend makes unqualified names resolve in the selected
// database first (see sqlite_connection.h).
#include <algorithm>

#include "identifier.h"
#include "sql_text.h"
#include "sqlite_connection.h"

namespace zavazaz {
namespace {

bool containsName(const std::vector<std::string>& names, std::string_view name) {
  return std::any_of(names.begin(), names.end(),
                     [&](const std::string& listed) { return sameName(listed, name); });
}

// Nothing is escaped: the schema names are plain identifiers, so they hold no quote.
std::string quoted(std::string_view schema) { return "\"" + std::string(schema) + "\""; }

}  // namespace

Status SqliteConnection::prepareText(std::string_view sql, StatementPtr* statement) {
  sqlite3_stmt* prepared = nullptr;
  const char* tail = nullptr;
  const int rc =
      sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &prepared, &tail);
  // Owned before the checks, so that a statement refused for the text after it is finalized on
  // return.
  StatementPtr owned(prepared);
  if (rc != SQLITE_OK) return lastError();
  if (!owned) return Status::error("the text holds no statement");
  // The tail starts after the first statement: "Select 1; -- x" passes, "Select 1; Select 2" does
  // not.
  if (!isBlankSql(sql.substr(static_cast<size_t>(tail - sql.data())))) {
    return Status::error("the text holds more than one statement");
  }
  *statement = std::move(owned);
  return Status::ok();
}

// Needs selected_ above 0, which prepare() sees to, so that there is an earlier schema to compare
// with. It goes through prepareText(), since prepare() would call back here without end.
Status SqliteConnection::shadowedNames(std::vector<std::string>* names) {
  std::string earlier;
  for (size_t i = 0; i < selected_; ++i) {
    if (i > 0) earlier += " UNION ALL ";
    earlier += "SELECT lower(name) FROM " + quoted(databases_[i]) + ".sqlite_schema";
  }
  const std::string sql = "SELECT name FROM " + quoted(databases_[selected_]) +
                          ".sqlite_schema WHERE lower(name) IN (" + earlier +
                          ") AND lower(name) NOT IN (SELECT lower(name) FROM temp.sqlite_schema)";
  StatementPtr statement;
  if (Status status = prepareText(sql, &statement); !status.isOk()) return status;
  *names = {"sqlite_master", "sqlite_schema"};
  int rc;
  while ((rc = sqlite3_step(statement.get())) == SQLITE_ROW) {
    names->emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(statement.get(), 0)));
  }
  return rc == SQLITE_DONE ? Status::ok() : lastError();
}

Status SqliteConnection::prepare(std::string_view sql, StatementPtr* statement) {
  // The first database is SQLite's own first choice: nothing to qualify.
  if (selected_ == 0) return prepareText(sql, statement);

  const SqlText text(sql);
  std::vector<std::string> shadowed;
  if (Status status = shadowedNames(&shadowed); !status.isOk()) return status;
  std::vector<size_t> names;
  for (const size_t token : text.bareNames()) {
    if (containsName(shadowed, text.name(token))) names.push_back(token);
  }
  // A created name is added even when it hides nothing, because SQLite would otherwise make the
  // object in the main schema. The search keeps a token that is shadowed as well from being listed
  // twice.
  if (const auto created = text.createdName();
      created && std::find(names.begin(), names.end(), *created) == names.end()) {
    names.push_back(*created);
  }
  if (names.empty()) return prepareText(sql, statement);

  const std::string& schema = databases_[selected_];
  // A failure here is not reported yet: it may only mean that a column or alias was qualified.
  if (prepareText(text.qualified(names, schema), statement).isOk()) return Status::ok();
  // Some of the words are no table references: qualify one more at a time,
  // keeping each that still prepares.
  std::vector<size_t> kept;
  // With names a, b and c where b is a column, {a} prepares, {a, b} fails and drops b, and {a, c}
  // prepares, so a and c end up qualified. Each success replaces the statement of the one before.
  for (const size_t token : names) {
    kept.push_back(token);
    StatementPtr trial;
    if (prepareText(text.qualified(kept, schema), &trial).isOk()) {
      *statement = std::move(trial);
    } else {
      kept.pop_back();
    }
  }
  // The statement now held was prepared from exactly the kept names, as every failed trial took
  // its own name out again.
  if (!kept.empty()) return Status::ok();
  return prepareText(sql, statement);  // as written, with SQLite's own message
}

}  // namespace zavazaz
