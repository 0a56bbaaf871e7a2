/*
 * Removes the repeated rows of XTJS in one transaction, then adds the unique key, which could not
 * be made while repeats remain. Each step runs only if the one before it succeeded, and a failure
 * ends the upgrade with its reason in *message.
 */
#include "host/tools/settings_upgrade.h"

#include <memory>
#include <vector>

#include "hostkit/db_connection.h"
#include "hostkit/stored_tables.h"

namespace pavex::host {
namespace {

// The rows that repeat an earlier row's system and field.
constexpr char kRepeats[] =
    " From XTJS Where Exists (Select 1 From XTJS E Where Upper(E.JS01) = Upper(XTJS.JS01) "
    "And Upper(E.JS02) = Upper(XTJS.JS02) And E.CL00 < XTJS.CL00)";

std::string RowsText(const std::string& count) {
  return count == "1" ? "1 repeated row" : count + " repeated rows";
}

}  // namespace

UpgradeOutcome UpgradeSettings(const std::string& target, std::string* message) {
  std::string error;
  const std::unique_ptr<DbConnection> db = DbConnection::open(target, DbAccess::kReadWrite, &error);
  const std::string shown = ShownTarget(target);  // messages never show a password
  if (!db) {
    *message = "cannot open " + shown + ": " + error;
    return UpgradeOutcome::kDatabaseError;
  }
  // The message is built before the rollback, so that lastError() is still that of the failed
  // statement.
  auto failed = [&](const std::string& what) {
    *message = what + " on " + shown + ": " + db->lastError();
    db->rollback();
    return UpgradeOutcome::kDatabaseError;
  };
  if (!db->use(kDataDatabase)) return failed(std::string("cannot select ") + kDataDatabase);
  if (!db->hasTable("XTJS")) {
    *message = shown + " has no TESK_DATA.XTJS (pavex init-db creates it)";
    return UpgradeOutcome::kDatabaseError;
  }
  if (!db->begin()) return failed("cannot begin a transaction");
  std::vector<TextRow> rows;
  // Count and delete share one condition and one transaction. Of rows with CL00 3, 5 and 9 for one
  // field, it matches 5 and 9, as each has a lower one.
  if (!db->query(std::string("Select Count(*)") + kRepeats, 1, &rows) || rows.size() != 1) {
    return failed("cannot count the repeated rows of XTJS");
  }
  const std::string removed = rows[0][0];
  if (removed != "0" && !db->execute(std::string("Delete") + kRepeats)) {
    return failed("cannot remove the repeated rows of XTJS");
  }
  if (!db->commit()) return failed("cannot commit");
  // The removal is already committed here, so a failure does not bring the rows back and the
  // message still tells their number.
  if (!db->execute(SettingsPickKey(KeyCreation::kIfMissing))) {
    return failed("removed " + RowsText(removed) + ", but cannot add the unique key XTJS_PICK");
  }
  *message = "TESK_DATA.XTJS in " + shown + " has its unique key XTJS_PICK on (JS01, JS02); " +
             "removed " + RowsText(removed);
  return UpgradeOutcome::kUpgraded;
}

}  // namespace pavex::host
