/*
 * Creates the tables of a host database, fills them on request with the demo systems, and parses
 * the command line that asks for it. RunInitDb turns the words into a target and hands it to
 * InitDatabase, or to UpgradeSettings for --upgrade. InitDatabase first looks for all the tables
 * and refuses if one exists; only then does it begin a transaction, create the tables, insert the
 * rows and commit. Work travels as steps that pair a statement with its database, because one
 * creation spans the system and the data database. A failure after the transaction has begun goes
 * through one undo path, which rolls back and then drops what was created.
 */
#include "host/tools/init_db.h"

#include <iostream>
#include <memory>
#include <ostream>
#include <vector>

#include "host/demo/demo_data.h"
#include "host/tools/settings_upgrade.h"
#include "hostkit/command_words.h"
#include "hostkit/db_connection.h"
#include "hostkit/stored_tables.h"

namespace pavex::host {
namespace {

// Handed to AnswerNotRun both for --help and for a usage error.
constexpr char kUsage[] = "usage: pavex init-db [--demo | --upgrade] (DIR | --target TARGET)";

// An empty list gives an empty text, and {"a", "b"} with ", " gives "a, b". A separator is added
// once the text holds something, so the words are expected to be non-empty.
std::string Joined(const std::vector<std::string>& words, std::string_view separator) {
  std::string text;
  for (const std::string& word : words) {
    if (!text.empty()) text += separator;
    text += word;
  }
  return text;
}

std::string QualifiedName(const TableDefinition& table) {
  return table.database + "." + table.name;
}

// The values are pasted as SQL text, so the caller quotes them first: table XTJS, columns CL00 and
// CLPS, values "1" and "0" give Insert Into XTJS (CL00, CLPS) Values (1, 0). Columns and values
// pair up by position.
std::string InsertStatement(const std::string& table, const std::vector<std::string>& columns,
                            const std::vector<std::string>& sqlValues) {
  return "Insert Into " + table + " (" + Joined(columns, ", ") + ") Values (" +
         Joined(sqlValues, ", ") + ")";
}

// A value that is not set becomes the keyword NULL, which keeps it distinct from an empty string.
std::string ValueLiteral(const DemoValue& value) { return value ? SqlLiteral(*value) : "NULL"; }

// One statement of the creation, with the database it runs in.
struct Step {
  // RunIn selects this database before it runs the statement.
  std::string database;
  std::string statement;
};

// The statements that fill the tables with the demo systems.
std::vector<Step> DemoFills(const std::vector<DemoSystem>& systems) {
  std::vector<Step> fills;
  // Counts on across all systems, because the row number in CL00 must be unique in the whole
  // settings table. It is raised before use, so the first row gets 1.
  int settingsRow = 0;
  for (const DemoSystem& system : systems) {
    // The column names must stand in the order of the values in each record, as the statement
    // pairs them by position.
    std::vector<std::string> columnNames;
    for (const DemoColumn& column : system.columns) columnNames.push_back(column.name);
    for (const std::vector<DemoValue>& record : system.records) {
      std::vector<std::string> values{*record.front()};  // the record number, unquoted
      // Starts at 1 because the record number, which must be set, is already in the list.
      for (size_t i = 1; i < record.size(); ++i) values.push_back(ValueLiteral(record[i]));
      fills.push_back({kDataDatabase, InsertStatement(system.table, columnNames, values)});
    }
    fills.push_back(
        {kSystemDatabase,
         InsertStatement(
             "SMTN", {"ST01", "ST02", "ST08", "ST09", "ST10", "ST11"},
             {SqlLiteral(system.table), SqlLiteral(system.description),
              SqlLiteral(system.idColumn()), SqlLiteral(system.specialColumns[0]),
              SqlLiteral(system.specialColumns[1]), SqlLiteral(system.specialColumns[2])})});
    // The id column and the special columns are described here too; the catalog query tells them
    // apart by the names in the SMTN row.
    for (const DemoColumn& column : system.columns) {
      fills.push_back(
          {kSystemDatabase, InsertStatement("SMCN", {"SC01", "SC02", "SC03"},
                                            {SqlLiteral(system.table), SqlLiteral(column.name),
                                             SqlLiteral(column.description)})});
    }
    // The pick's description is copied into JS03, so a settings row carries the same text as the
    // column's SMCN row.
    for (const std::string& pick : system.picks) {
      fills.push_back(
          {kDataDatabase,
           InsertStatement("XTJS", {"CL00", "CLPS", "JS01", "JS02", "JS03"},
                           {std::to_string(++settingsRow), "0", SqlLiteral(system.table),
                            SqlLiteral(pick), SqlLiteral(system.descriptionOf(pick))})});
    }
  }
  return fills;
}

std::string DemoSummary(const std::vector<DemoSystem>& systems) {
  std::vector<std::string> parts;
  for (const DemoSystem& system : systems) {
    parts.push_back(system.description + " (" + system.table + ", " +
                    std::to_string(system.records.size()) + " records)");
  }
  return "; demo systems: " + Joined(parts, ", ");
}

// Runs STATEMENT in DATABASE; false with *message set when it fails.
[[nodiscard]] bool RunIn(DbConnection& db, const Step& step, std::string* message) {
  // Selects the database for each statement, since the steps switch between the system and the
  // data database.
  if (!db.use(step.database)) {
    *message = "cannot select " + step.database + ": " + db.lastError();
    return false;
  }
  if (!db.execute(step.statement)) {
    *message = "cannot run \"" + step.statement + "\" in " + step.database + ": " + db.lastError();
    return false;
  }
  return true;
}

// Undoes the creation after a failure, once the transaction is rolled back.
// A server whose CREATE TABLE commits by itself (MariaDB) keeps the tables
// created so far through the rollback, so each of CREATED is dropped again;
// elsewhere the rollback has removed them and each drop finds nothing. Tells
// what is left: "nothing was kept", or the tables whose drop failed.
std::string DropCreated(DbConnection& db, const std::vector<const TableDefinition*>& created) {
  std::vector<std::string> left;
  // Drops in reverse order of creation. Inserting each failure at the front of the list brings the
  // names back into creation order: with A, B, C created and the drops of B and A failing, the
  // message lists A, B.
  for (auto table = created.rbegin(); table != created.rend(); ++table) {
    // A database that cannot be selected counts as a failed drop, so its table is named too.
    if (!db.use((*table)->database) || !db.execute("Drop Table If Exists " + (*table)->name)) {
      left.insert(left.begin(), QualifiedName(**table));
    }
  }
  if (left.empty()) return "nothing was kept";
  return "nothing was kept, but the database may still hold the empty tables " +
         Joined(left, ", ") + " (a server that commits each creation by itself keeps them); " +
         "drop them before trying again";
}

}  // namespace

InitOutcome InitDatabase(const std::string& target, InitContents contents, std::string* message) {
  std::string error;
  const std::unique_ptr<DbConnection> db = DbConnection::open(target, DbAccess::kReadWrite, &error);
  // Messages show the target with its password masked.
  const std::string shown = ShownTarget(target);
  if (!db) {
    *message = "cannot open " + shown + ": " + error;
    return InitOutcome::kDatabaseError;
  }

  // Without the demo this list is empty, so the loops over systems add no tables and no rows.
  const std::vector<DemoSystem> systems =
      contents == InitContents::kDemo ? DemoSystems() : std::vector<DemoSystem>();
  // The stored tables come before the demo tables; creation and the messages follow this order.
  std::vector<TableDefinition> tables(StoredTables().begin(), StoredTables().end());
  for (const DemoSystem& system : systems) tables.push_back(DemoTableDefinition(system));

  std::vector<std::string> existing;
  std::vector<std::string> created;
  // Goes through all the tables before deciding, so a refusal can name each one that exists. The
  // names in created are gathered here ahead of time and are used only in the success message.
  for (const TableDefinition& table : tables) {
    if (!db->use(table.database)) {
      *message = "cannot select " + table.database + " on " + shown + ": " + db->lastError();
      return InitOutcome::kDatabaseError;
    }
    if (db->hasTable(table.name)) existing.push_back(QualifiedName(table));
    created.push_back(QualifiedName(table));
  }
  if (!existing.empty()) {
    *message = shown + " already holds " + Joined(existing, ", ") +
               "; init-db never changes existing tables, so it created nothing (use a new "
               "folder or target, or drop the tables first)";
    return InitOutcome::kRefused;
  }

  // Nothing has been changed up to here, so the returns above and this one need no undo.
  if (!db->begin()) {
    *message = "cannot begin a transaction on " + shown + ": " + db->lastError();
    return InitOutcome::kDatabaseError;
  }
  // The tables first, then their rows: on a server whose creations commit by
  // themselves, the rows are still one transaction.
  std::vector<const TableDefinition*> createdSoFar;
  // Expects the failing step to have set the message, then appends what is left. The rollback
  // comes first, so the drops run after the transaction has ended.
  auto undo = [&] {
    db->rollback();
    *message += "; " + DropCreated(*db, createdSoFar);
    return InitOutcome::kDatabaseError;
  };
  for (const TableDefinition& table : tables) {
    if (!RunIn(*db, {table.database, table.createStatement}, message)) return undo();
    // Noted before the key statement runs, so that a failure there drops this table as well. The
    // pointers stay valid because tables no longer grows.
    createdSoFar.push_back(&table);
    if (!table.keyStatement.empty() && !RunIn(*db, {table.database, table.keyStatement}, message)) {
      return undo();
    }
  }
  for (const Step& fill : DemoFills(systems)) {
    if (!RunIn(*db, fill, message)) return undo();
  }
  // A failed commit is undone like a failed statement, since tables that were committed one by one
  // may still be there.
  if (!db->commit()) {
    *message = "cannot commit on " + shown + ": " + db->lastError();
    return undo();
  }
  *message = "created " + Joined(created, ", ") + " in " + shown +
             (systems.empty() ? std::string() : DemoSummary(systems));
  return InitOutcome::kCreated;
}

int RunInitDb(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
  InitContents contents = InitContents::kTablesOnly;
  bool upgrade = false;
  std::string target;
  std::string directory;
  std::string error;
  bool operandsOnly = false;
  // Stops at the first mistake, so that is the one reported. The position is passed by address to
  // TakeValueOption, as the value may be the word after the option.
  for (size_t at = 0; at < args.size() && error.empty(); ++at) {
    const std::string& word = args[at];
    if (!operandsOnly && word == "--") {
      // From here on a word that looks like an option is taken as DIR.
      operandsOnly = true;
    } else if (!operandsOnly && (word == "--help" || word == "-h")) {
      // Help is answered at once, and the words after it are not looked at.
      return AnswerNotRun(CommandRequest::kHelp, "init-db", kUsage, "", out, err);
    } else if (!operandsOnly && word == "--demo") {
      contents = InitContents::kDemo;
    } else if (!operandsOnly && word == "--upgrade") {
      upgrade = true;
    } else if (!operandsOnly && TakeValueOption(args, &at, "--target", &target, &error)) {
    } else if (!operandsOnly && IsOptionWord(word)) {
      error = "unknown option " + word;
    } else if (!directory.empty()) {
      error = "more than one DIR";
    } else {
      directory = word;
    }
  }
  // The two sides are equal when neither or both are given: no DIR and no TARGET is true == true,
  // and both is false == false. Exactly one of them passes.
  if (error.empty() && directory.empty() == target.empty()) {
    error = directory.empty() ? "give DIR or --target TARGET" : "give DIR or --target, not both";
  }
  if (error.empty() && upgrade && contents == InitContents::kDemo) {
    error = "give --demo or --upgrade, not both";
  }
  if (!error.empty()) {
    return AnswerNotRun(CommandRequest::kUsageError, "init-db", kUsage, error, out, err);
  }

  std::string message;
  // DIR becomes a target here, after the check that only one was given, so the rest deals with
  // targets alone.
  if (target.empty()) target = SqliteTarget(directory);
  if (upgrade) {
    // This one result picks the stream, the prefix and the exit status.
    const bool upgraded = UpgradeSettings(target, &message) == UpgradeOutcome::kUpgraded;
    (upgraded ? out : err) << (upgraded ? "" : "pavex init-db: ") << message << "\n";
    return upgraded ? 0 : 1;
  }
  const InitOutcome outcome = InitDatabase(target, contents, &message);
  if (outcome == InitOutcome::kCreated) {
    out << message << "\n";
    return 0;
  }
  // A refusal and a database error share status 1; only the message tells them apart.
  err << "pavex init-db: " << message << "\n";
  return 1;
}

int RunInitDbCommand(int argc, char** argv) {
  // Skips argv[0], the command's name, so argc must be at least 1.
  const std::vector<std::string> args(argv + 1, argv + argc);
  return RunInitDb(args, std::cout, std::cerr);
}

}  // namespace pavex::host
