/*
 * Makes or drops one trigram index per chosen field on PostgreSQL; with another engine it prints a
 * note and returns 0. RunIndex() parses the options, opens the database and asks for its engine.
 * IndexPostgreSql() then collects the columns with ChosenColumns(), gets the extension's schema
 * from TrigramSchema() unless it drops, and takes the columns one by one, stopping at the first
 * error. An index name follows from its table and column, so a later run recognises the indexes
 * already made.
 */
#include "host/tools/index_command.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <iostream>
#include <vector>

#include "host/tools/catalog_systems.h"
#include "host/tools/progress_line.h"
#include "hostkit/command_words.h"
#include "hostkit/db_connection.h"
#include "hostkit/stored_tables.h"
#include "pavex/text/text.h"

namespace pavex::host {
namespace {

constexpr char kUsage[] =
    "usage: pavex index (--db DIR | --target TARGET) [--system TABLE]... [--drop]\n"
    "Makes (or with --drop removes) a trigram index on every chosen field of the\n"
    "registered systems, where the database engine has one that serves the\n"
    "search's Like '%word%' (PostgreSQL's pg_trgm); elsewhere says so and\n"
    "changes nothing.\n"
    "  --db DIR, --target TARGET  the databases\n"
    "  --system TABLE             only this system (may be given again)\n"
    "  --drop                     remove the indexes instead\n";

// PostgreSQL's longest name.
constexpr size_t kMaxNameLength = 63;

struct Options {
  std::string target;
  std::vector<std::string> systems;  // upper case; empty: every one
  bool drop = false;
};

enum class Engine { kPostgreSql, kOther };

// The lambda takes unsigned char because std::tolower is undefined for negative values other than
// EOF, which bytes above 0x7F can be as plain char.
std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

std::string Upper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return text;
}

// Table and column names go into the index statements without quotes, so they must pass here
// first: ASCII letters, digits and _, with no digit in front. CT01 passes; 1CT and CT-01 do not.
bool IsPlainIdentifier(const std::string& name) {
  if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0]))) return false;
  return std::all_of(name.begin(), name.end(),
                     [](unsigned char c) { return (c < 0x80 && std::isalnum(c)) || c == '_'; });
}

// Takes off spaces only, not tabs. For "  CT01 " the first other character is at 2 and the last at
// 5, so 4 characters are kept. A text of spaces alone has no such position and returns early.
std::string Trimmed(const std::string& value) {
  const size_t first = value.find_first_not_of(' ');
  if (first == std::string::npos) return std::string();
  return value.substr(first, value.find_last_not_of(' ') - first + 1);
}

// Returns -1 when the command is to run, otherwise the status of AnswerNotRun(). The loop stops at
// the first error, so only that one is reported.
int ParseOptions(std::span<const std::string> args, Options* options, std::ostream& out,
                 std::ostream& err) {
  std::string directory;
  std::string error;
  for (size_t at = 0; at < args.size() && error.empty(); ++at) {
    const std::string& word = args[at];
    std::string system;
    if (word == "--help" || word == "-h") {
      return AnswerNotRun(CommandRequest::kHelp, "index", kUsage, "", out, err);
    } else if (word == "--drop") {
      options->drop = true;
    } else if (TakeValueOption(args, &at, "--db", &directory, &error) ||
               TakeValueOption(args, &at, "--target", &options->target, &error)) {
    } else if (TakeValueOption(args, &at, "--system", &system, &error)) {
      if (error.empty() && !IsPlainIdentifier(system)) {
        error = "--system " + system + ": not a table name (letters, digits and _)";
      }
      options->systems.push_back(Upper(system));
    } else {
      error = IsOptionWord(word) ? "unknown option " + word : "unexpected argument " + word;
    }
  }
  // The two sides are equal when both options are missing or both are given; exactly one is
  // wanted.
  if (error.empty() && directory.empty() == options->target.empty()) {
    error =
        directory.empty() ? "give --db DIR or --target TARGET" : "give --db or --target, not both";
  }
  if (!error.empty()) {
    return AnswerNotRun(CommandRequest::kUsageError, "index", kUsage, error, out, err);
  }
  if (options->target.empty()) options->target = SqliteTarget(directory);
  return -1;
}

// A failed query, as on an engine without version(), counts as another engine and not as an error.
Engine EngineOf(DbConnection& db) {
  std::vector<TextRow> rows;
  if (db.query("Select version()", 1, &rows) && !rows.empty() &&
      rows[0][0].rfind("PostgreSQL", 0) == 0) {
    return Engine::kPostgreSql;
  }
  return Engine::kOther;
}

// One column to index.
struct IndexedColumn {
  std::string table;   // as in the catalog
  std::string column;  // as chosen in XTJS
  std::string index;   // the index's name, lower case
};

// Adds the columns to index, in the order of the catalog and within a table by CL00. Names that
// are not plain identifiers are reported and skipped; only a failed read returns false.
bool ChosenColumns(DbConnection& db, const Options& options, std::vector<IndexedColumn>* columns,
                   std::ostream& err) {
  std::vector<SystemChoice> systems;
  std::string error;
  if (!CatalogSystems(db, &systems, &error)) {
    err << "pavex index: " << error << "\n";
    return false;
  }
  for (const SystemChoice& system : systems) {
    const std::string table = Upper(system.table);
    if (!options.systems.empty() &&
        std::find(options.systems.begin(), options.systems.end(), table) == options.systems.end()) {
      continue;
    }
    if (!IsPlainIdentifier(table)) {
      err << "pavex index: the system " << system.table << " is left alone: not a table name\n";
      continue;
    }
    std::vector<TextRow> recordId;
    std::vector<TextRow> chosen;
    // SMTN and XTJS are read from different databases, so each query needs its use() before it.
    // The chain ends at the first failure, which lastError() then describes.
    if (!db.use(kSystemDatabase) ||
        !db.query("Select ST08 From SMTN Where Upper(ST01) = " + SqlLiteral(table), 1, &recordId) ||
        !db.use(kDataDatabase) ||
        !db.query(
            "Select JS02 From XTJS Where Upper(JS01) = " + SqlLiteral(table) + " Order By CL00", 1,
            &chosen)) {
      err << "pavex index: cannot read the fields of " << table << ": " << db.lastError() << "\n";
      return false;
    }
    // Without a row in SMTN the id is empty and excludes nothing further, since empty column names
    // are skipped anyway.
    const std::string id = recordId.empty() ? "" : Upper(Trimmed(recordId[0][0]));
    for (const TextRow& row : chosen) {
      const std::string column = Upper(Trimmed(row[0]));
      if (column.empty() || column == id) continue;
      if (!IsPlainIdentifier(column)) {
        err << "pavex index: " << table << "." << column << " is left alone: not a column name\n";
        continue;
      }
      // CONTRACT and CT01 give pavex_trgm_contract_ct01. PostgreSQL folds unquoted names to lower
      // case and cuts them at 63 bytes; doing both here keeps the name equal to the one
      // IndexExists() looks up in pg_indexes.
      std::string index = Lower("pavex_trgm_" + table + "_" + column);
      if (index.size() > kMaxNameLength) index.resize(kMaxNameLength);
      // A column listed twice in XTJS gives the same index name and is taken once.
      const bool seen = std::any_of(columns->begin(), columns->end(),
                                    [&](const auto& known) { return known.index == index; });
      if (!seen) columns->push_back({table, column, index});
    }
  }
  return true;
}

// The schema of the pg_trgm extension, made in "public" when missing.
bool TrigramSchema(DbConnection& db, std::string* schema, std::ostream& err) {
  // The extension may stand in a schema other than public. Its real schema is needed because
  // Create Index names the operator class with it.
  const std::string find =
      "Select n.nspname From pg_extension e Join pg_namespace n On n.oid = e.extnamespace "
      "Where e.extname = 'pg_trgm'";
  std::vector<TextRow> rows;
  if (db.query(find, 1, &rows) && !rows.empty()) {
    *schema = rows[0][0];
    return true;
  }
  if (!db.execute("Create Extension If Not Exists pg_trgm Schema public") ||
      !db.query(find, 1, &rows) || rows.empty()) {
    err << "pavex index: the extension pg_trgm is missing and this account cannot make it ("
        << db.lastError()
        << ").\nAs a superuser of the database, run: CREATE EXTENSION pg_trgm SCHEMA public;\n"
           "(Debian ships it in the package postgresql-contrib, part of the server.)\n";
    return false;
  }
  *schema = rows[0][0];
  return true;
}

// Returns false when the query fails; *exists is set only when it succeeds.
bool IndexExists(DbConnection& db, const IndexedColumn& column, bool* exists) {
  std::vector<TextRow> rows;
  if (!db.query("Select 1 From pg_indexes Where schemaname = 'tesk_data' And indexname = " +
                    SqlLiteral(column.index),
                1, &rows)) {
    return false;
  }
  *exists = !rows.empty();
  return true;
}

// The size only completes the report, so a failed query gives a substitute text and no error.
std::string IndexSize(DbConnection& db, const IndexedColumn& column) {
  std::vector<TextRow> rows;
  if (db.query("Select pg_size_pretty(pg_relation_size('tesk_data." + column.index + "'))", 1,
               &rows) &&
      !rows.empty()) {
    return rows[0][0];
  }
  return "size unknown";
}

int IndexPostgreSql(DbConnection& db, const Options& options, std::ostream& out,
                    std::ostream& err) {
  std::vector<IndexedColumn> columns;
  if (!ChosenColumns(db, options, &columns, err)) return 1;
  if (columns.empty()) {
    out << "no chosen field to index\n";
    return 0;
  }
  std::string schema;
  // Dropping uses no operator class, so the extension is then neither looked for nor made.
  if (!options.drop && !TrigramSchema(db, &schema, err)) return 1;
  ProgressLine progress(err, DecidedMode(ProgressMode::kAuto, STDERR_FILENO),
                        ProgressLine::Clock::now());
  int changed = 0;
  for (size_t i = 0; i < columns.size(); ++i) {
    const IndexedColumn& column = columns[i];
    const std::string name = column.table + "." + column.column;
    bool exists = false;
    if (!IndexExists(db, column, &exists)) {
      progress.clear();
      err << "pavex index: " << name << ": " << db.lastError() << "\n";
      return 1;
    }
    // True when there is nothing to do: the index exists and is to be made, or is absent and is to
    // be dropped.
    if (exists != options.drop) {
      progress.clear();
      out << name << ": " << (exists ? "already indexed" : "no index") << " (" << column.index
          << ")\n";
      continue;
    }
    progress.update((options.drop ? "dropping " : "indexing ") + name + " (" +
                        std::to_string(i + 1) + " of " + std::to_string(columns.size()) + ")",
                    ProgressLine::Clock::now());
    const auto start = std::chrono::steady_clock::now();
    // For CONTRACT.CT01 and the schema public: Create Index pavex_trgm_contract_ct01 On
    // tesk_data.CONTRACT Using gin (CT01 public.gin_trgm_ops). PostgreSQL puts an index in the
    // schema of its table, so Create gives the index name alone, while Drop has to add tesk_data.
    const std::string sql = options.drop ? "Drop Index tesk_data." + column.index
                                         : "Create Index " + column.index + " On tesk_data." +
                                               column.table + " Using gin (" + column.column + " " +
                                               schema + ".gin_trgm_ops)";
    const bool ok = db.execute(sql);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    progress.clear();
    if (!ok) {
      err << "pavex index: " << name << ": " << db.lastError() << "\n";
      return 1;
    }
    ++changed;
    char time[32];
    std::snprintf(time, sizeof time, "%.2f s", seconds);
    out << name << ": " << (options.drop ? "dropped " : "created ") << column.index << " (" << time
        << (options.drop ? "" : ", " + IndexSize(db, column)) << ")\n";
  }
  // Errors have returned by now, so 0 means that each column was passed over above.
  if (changed == 0) {
    out << (options.drop ? "nothing dropped: no index was there\n"
                         : "nothing created: every index was there already\n");
  }
  return 0;
}

}  // namespace

int RunIndex(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
  Options options;
  if (const int status = ParseOptions(args, &options, out, err); status >= 0) return status;
  std::string error;
  // Checks the folder before opening, for SQLite targets only; 7 is the length of "sqlite:".
  if (options.target.rfind("sqlite:", 0) == 0 &&
      !HasDatabaseFolder(options.target.substr(7), &error)) {
    err << "pavex index: " << error << "\n";
    return 1;
  }
  std::unique_ptr<DbConnection> db =
      DbConnection::open(options.target, DbAccess::kReadWrite, &error);
  if (!db) {
    err << "pavex index: " << ShownTarget(options.target) << ": " << error << "\n";
    return 1;
  }
  if (EngineOf(*db) == Engine::kPostgreSql) {
    // ChosenColumns() can leave the connection on kDataDatabase, so the status is kept while the
    // system database is selected again; the result of that switch does not change the status.
    const int status = IndexPostgreSql(*db, options, out, err);
    (void)db->use(kSystemDatabase);
    return status;
  }
  out << "this database engine has no index that serves the search's Like '%word%':"
         " nothing changed (a search scans its tables)\n";
  return 0;
}

int RunIndexCommand(int argc, char** argv) {
  // Leaves out argv[0], so argc must be at least 1.
  const std::vector<std::string> args(argv + 1, argv + argc);
  return RunIndex(args, std::cout, std::cerr);
}

}  // namespace pavex::host
