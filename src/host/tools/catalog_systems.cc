/*
 * Lists the systems to search by joining, in memory, two tables that lie in different databases.
 * The names with picks become a set of trimmed upper-case keys, and the catalog rows are then
 * filtered against it, which keeps the order of the catalog query.
 */
#include "host/tools/catalog_systems.h"

#include <set>

#include "hostkit/db_connection.h"
#include "hostkit/stored_tables.h"
#include "pavex/text/text.h"

namespace pavex::host {
namespace {

// Cuts blanks only, not tabs; a value of nothing but blanks becomes empty.
std::string Trimmed(const std::string& value) {
  const size_t first = value.find_first_not_of(' ');
  if (first == std::string::npos) return std::string();
  return value.substr(first, value.find_last_not_of(' ') - first + 1);
}

std::string Upper(const std::string& utf8) {
  return text::toUtf8(text::toUpper(text::fromUtf8(utf8)));
}

// Reads the rows of SQL in DATABASE; false with *error set on failure.
bool Read(DbConnection& db, const char* database, const char* sql, int columns,
          std::vector<TextRow>* rows, std::string* error) {
  // The query runs only if the database could be selected, and the reason is fetched before
  // another call is made on the connection.
  if (db.use(database) && db.query(sql, columns, rows)) return true;
  *error = std::string("cannot read ") + database + " (\"" + sql + "\"): " + db.lastError();
  return false;
}

}  // namespace

bool CatalogSystems(DbConnection& db, std::vector<SystemChoice>* systems, std::string* error) {
  systems->clear();
  std::vector<TextRow> picked;
  std::vector<TextRow> catalog;
  const bool ok =
      Read(db, kDataDatabase, "Select Distinct JS01 From XTJS", 1, &picked, error) &&
      Read(db, kSystemDatabase, "Select ST01, ST02 From SMTN Order By ST01", 2, &catalog, error);
  (void)db.use(kSystemDatabase);
  // Tested only after the system database has been selected again, so that happens after a failed
  // read too.
  if (!ok) return false;

  std::set<std::string> withPicks;
  for (const TextRow& row : picked) withPicks.insert(Upper(Trimmed(row[0])));
  for (const TextRow& row : catalog) {
    const std::string table = Trimmed(row[0]);
    if (table.empty() || !withPicks.count(Upper(table))) continue;
    const std::string description = Trimmed(row[1]);
    // Keeps the catalog's own spelling of the name; the upper-case form serves only for matching.
    systems->push_back({table, description.empty() ? table : description});
  }
  return true;
}

}  // namespace pavex::host
