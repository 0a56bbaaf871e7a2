#include "odbc_server.h"

#include "identifier.h"
#include "sql_text.h"
#include "utf8_locale.h"

namespace zavazaz {
namespace {

class PostgreSqlServer final : public OdbcServer {
 public:
  SqlDialect dialect() const override { return SqlDialect::kPostgreSql; }
  NameLookup nameLookup() const override { return NameLookup::kEveryDatabase; }
  // The Unicode driver hands narrow text over as the server sent it where the
  // environment names a UTF-8 locale, and converts it to the fetching
  // thread's locale otherwise, at more cost than its conversion to wide text
  // (see utf8_locale.h). Either way a fetch in a UTF-8 thread locale gives
  // UTF-8.
  BoundText boundText() const override { return boundText_; }

  std::vector<std::string> sessionSetup() const override {
    // A backslash in a literal is then an ordinary character.
    return {"Set standard_conforming_strings = on"};
  }

  std::string sessionCheck() const override {
    // The Unicode driver sets UTF8 itself; any other encoding would lose text.
    return "Select Case"
           " When current_setting('client_encoding') <> 'UTF8' Then 'the client encoding is ' ||"
           " current_setting('client_encoding') || ', not UTF8 (use the driver PostgreSQL Unicode)'"
           " When current_setting('standard_conforming_strings') <> 'on' Then"
           " 'standard_conforming_strings is off' Else '' End";
  }

  std::string sessionId() const override { return "Select pg_backend_pid()"; }
  std::string interruptFromBeside(std::string_view id) const override {
    if (id.empty() || id.find_first_not_of("0123456789") != std::string_view::npos) return "";
    return "Select pg_cancel_backend(" + std::string(id) + ")";
  }

  std::string databaseList() const override {
    return "Select nspname From pg_catalog.pg_namespace Where nspname !~ '^pg_' And"
           " nspname <> 'information_schema' And has_schema_privilege(nspname, 'USAGE')";
  }

  std::string createDatabase(std::string_view name) const override {
    return "Create Schema If Not Exists " + std::string(name);
  }

  std::string selectDatabase(std::span<const std::string> order) const override {
    std::string sql = "Set search_path To ";
    for (size_t i = 0; i < order.size(); ++i) {
      if (i > 0) sql += ", ";
      sql += "\"" + order[i] + "\"";
    }
    return sql;
  }

  TransactionProbe transactionProbe() const override {
    // The driver begins the transaction before the first statement; its
    // start time is the same for every statement of it and differs for the
    // next one.
    return {{}, "Select now()::text", TransactionProbe::Tells::kWhichTransaction};
  }

  std::vector<std::string> greatestHeld(std::string_view column,
                                        std::string_view table) const override {
    // A lock of the transaction on the table's identity (its oid; none when
    // there is no such table, whose read then fails as it would anyway),
    // taken by nothing else: readers and other writers do not wait for it,
    // and it works on a standby too. Read committed, the read after it sees
    // what the transaction before it committed.
    return {"Select pg_advisory_xact_lock(" + std::string(kNumberLockClass) +
                ", Cast(Cast(to_regclass('" + std::string(table) + "') As Oid) As Integer))",
            "Select Max(" + std::string(column) + ") From " + std::string(table)};
  }

 private:
  // The first half of the lock's key: the class of locks that hold numbers.
  static constexpr char kNumberLockClass[] = "1515870810";

  // Told when the session is made, as the driver reads the environment then.
  const BoundText boundText_ =
      Utf8ThreadLocale::available() && namesUtf8Codeset(environmentCharacterLocale())
          ? BoundText::kUtf8
          : BoundText::kWide;
};

class MariaDbServer final : public OdbcServer {
 public:
  SqlDialect dialect() const override { return SqlDialect::kMariaDb; }
  NameLookup nameLookup() const override { return NameLookup::kSelectedOnly; }
  // Narrow text comes in the connection's character set, utf8mb4, as the
  // server sent it; wide text costs the driver a conversion per value.
  BoundText boundText() const override { return BoundText::kUtf8; }

  std::vector<std::string> sessionSetup() const override {
    // The modes are added to the server's own, which stay.
    return {
        "Set Session sql_mode = Concat_Ws(',', NullIf(@@Session.sql_mode, ''),"
        " 'NO_BACKSLASH_ESCAPES', 'ANSI_QUOTES')",
    };
  }

  std::vector<std::string> sessionSetupWhereKnown() const override {
    // On a node of a Galera cluster a read waits until the node has applied
    // every transaction that the cluster committed before it began, so that
    // a search or a save sees what was saved a moment ago on another node
    // (the causality wait's "reads" bit). A session that has a wait of its
    // own (the server's setting, or the connection string's INITSTMT) keeps
    // it. Servers without Galera support have no such variable.
    return {
        "Set Session wsrep_sync_wait ="
        " If(@@Session.wsrep_sync_wait = 0, 1, @@Session.wsrep_sync_wait)",
    };
  }

  std::string sessionCheck() const override {
    return "Select Case"
           " When Find_In_Set('NO_BACKSLASH_ESCAPES', @@Session.sql_mode) = 0 Then"
           " 'NO_BACKSLASH_ESCAPES is not set'"
           " When Find_In_Set('ANSI_QUOTES', @@Session.sql_mode) = 0 Then 'ANSI_QUOTES is not set'"
           " When @@character_set_client <> 'utf8mb4' Or @@character_set_connection <> 'utf8mb4'"
           " Or @@character_set_results <> 'utf8mb4' Then Concat('the connection character set"
           " is ', @@character_set_client, ', not utf8mb4 (add CHARSET=utf8mb4 to the connection"
           " string)') Else '' End";
  }

  std::string databaseList() const override {
    return "Select SCHEMA_NAME From information_schema.SCHEMATA Where SCHEMA_NAME Not In"
           " ('information_schema', 'mysql', 'performance_schema', 'sys')";
  }

  std::string createDatabase(std::string_view name) const override {
    return "Create Database If Not Exists " + std::string(name) + " Character Set utf8mb4";
  }

  std::string selectDatabase(std::span<const std::string> order) const override {
    return "Use `" + order[0] + "`";
  }

  TransactionProbe transactionProbe() const override {
    // Opened explicitly, the transaction shows in @@in_transaction from the
    // start. With autocommit off, the next statement after the server ended
    // it would open another one quietly, so the mark is read after every
    // statement of the transaction: 0 means the server rolled it back, also
    // after a statement that succeeded (a Galera node rolls a transaction
    // back when another node's commit conflicts with it, and the error may
    // never reach the client), unless that statement ended it itself (see
    // commitsFirst).
    return {{"Start Transaction"},
            "Select @@in_transaction",
            TransactionProbe::Tells::kWhetherOneIsOpen};
  }

  bool commitsFirst(std::string_view sql) const override {
    const SqlText text(sql);
    return text.beginsWith("Create") || text.beginsWith("Drop") || text.beginsWith("Alter") ||
           text.beginsWith("Rename") || text.beginsWith("Truncate");
  }

  std::vector<std::string> greatestHeld(std::string_view column,
                                        std::string_view table) const override {
    // A locking read of the greatest row waits for a transaction that holds
    // it; the same read run again then finds the rows that transaction
    // added (a locking read sees the latest committed rows). On an empty
    // table two transactions may both pass; their insertions then meet in a
    // deadlock, which the server resolves by rolling one back.
    const std::string read =
        "Select Max(" + std::string(column) + ") From " + std::string(table) + " For Update";
    return {read, read};
  }
};

bool startsWith(std::string_view text, std::string_view start) {
  return text.size() >= start.size() && sameName(text.substr(0, start.size()), start);
}

}  // namespace

std::unique_ptr<OdbcServer> OdbcServer::forDbmsName(std::string_view dbms) {
  if (startsWith(dbms, "PostgreSQL")) return std::make_unique<PostgreSqlServer>();
  if (startsWith(dbms, "MariaDB") || startsWith(dbms, "MySQL")) {
    return std::make_unique<MariaDbServer>();
  }
  return nullptr;
}

}  // namespace zavazaz
