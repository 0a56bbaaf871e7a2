/*
 * Builds the bench's data set on SQLite or on a database server, then opens two ways of reading
 * it: the library's connection hdbc_ and the floor. create() picks the branch from the target
 * string and hands the object over only when that branch succeeded; otherwise the object is
 * destroyed, so the destructor cleans up after failures as well as at the normal end. What it
 * takes away depends on cleanup_, which stays kNone until this run has made something to remove.
 * On SQLite the data is written before the library connects; on a server the library connects and
 * the floor opens before anything is written.
 */
#include "bench/bench_target.h"

#include <sqlite3.h>
#include <stdlib.h>

#include <cctype>
#include <filesystem>
#include <system_error>

#include "bench/library_data_sink.h"
#include "bench/odbc_attributes.h"
#include "bench/postgres_data_sink.h"
#include "bench/server_floors.h"
#include "bench/sqlite_data_sink.h"
#include "hostkit/db_connection.h"
#include "hostkit/stored_tables.h"
#include "zavazaz/zavazaz.h"

namespace pavex::bench {
namespace {

// Null and empty reasons both become a fixed text, so a message never ends in nothing. Callers
// pass 0 when connecting gave no handle, else the handle of the connection that failed.
std::string LibraryError(std::int32_t hdbc) {
  const char* reason = zvz_LastError(hdbc);
  return reason && *reason ? reason : "the library gave no reason";
}

// A new folder under the temporary folder, or "" with *error set.
std::string NewTemporaryFolder(std::string* error) {
  std::error_code ec;
  // ec is tested only below, but before mkdtemp, so no folder is made from a path that could not
  // be found. mkdtemp replaces the X letters in the string's own buffer, so pattern then holds the
  // real path.
  std::string pattern = (std::filesystem::temp_directory_path(ec) / "pavex-bench-XXXXXX").string();
  if (ec || !mkdtemp(pattern.data())) {
    *error =
        "cannot make a temporary folder: " + (ec ? ec.message() : std::string("mkdtemp failed"));
    return {};
  }
  return pattern;
}

// Whether the ODBC connection string names MariaDB's (or MySQL's) driver;
// every other server target is taken for PostgreSQL.
bool IsMariaDbConnection(const std::string& connection) {
  std::string driver = FirstAttribute(OdbcAttributes(connection), {"DRIVER"});
  // tolower needs a value in the range of unsigned char; a negative char would be undefined
  // behaviour. A driver called "MariaDB Unicode" becomes "mariadb unicode" and is found by
  // "maria".
  for (char& c : driver) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return driver.find("maria") != std::string::npos || driver.find("maodbc") != std::string::npos ||
         driver.find("mysql") != std::string::npos;
}

// Why the bench cannot build its data set in DIRECTORY, which must be
// missing or an empty folder; "" when it can.
std::string FolderProblem(const std::string& directory) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::file_status status = fs::status(directory, ec);
  // This case must come before the general test of ec, which would refuse a missing folder;
  // create() makes the folder itself.
  if (ec == std::errc::no_such_file_or_directory) return {};
  if (ec) return "cannot read " + directory + ": " + ec.message();
  if (!fs::is_directory(status)) return directory + " is not a folder";
  const bool empty = fs::is_empty(directory, ec);
  if (ec) return "cannot read " + directory + ": " + ec.message();
  if (!empty)
    return directory + " is not empty: the bench builds its data set in a folder of its own";
  return {};
}

// Writes the data set of SHAPE to SINK of a server and commits it; false
// with *error set when that fails.
template <typename Sink>
bool WrittenOnServer(const DataSetShape& shape, Sink& sink, const WriteProgress& progress,
                     std::string* error) {
  // The && keeps commit() from running after a failed write, so a partly written data set is not
  // committed.
  if (WriteDataSet(shape, sink, progress) && sink.commit()) return true;
  *error = "writing the data set failed (are the bench's tables there already?): " + sink.error();
  return false;
}

}  // namespace

std::unique_ptr<BenchTarget> BenchTarget::create(const std::string& target,
                                                 const DataSetShape& shape, std::string* error,
                                                 const WriteProgress& progress) {
  std::unique_ptr<BenchTarget> made(new BenchTarget());
  made->shape_ = shape;
  bool built;
  if (target.empty()) {
    const std::string folder = NewTemporaryFolder(error);
    if (folder.empty()) return nullptr;
    // Set as soon as the folder exists and before the build, so that a failed build still has its
    // folder removed.
    made->cleanup_ = Cleanup::kRemoveFolder;
    made->folder_ = folder;
    made->place_ = "SQLite in a temporary folder";
    built = made->buildOnSqlite(folder, progress, error);
  } else if (target.starts_with("sqlite:")) {
    // Cuts the 7 characters of "sqlite:", so "sqlite:/tmp/set" gives "/tmp/set". cleanup_ stays
    // kNone in this branch, which is why the destructor leaves the folder alone.
    const std::string folder = target.substr(7);
    if (std::string problem = FolderProblem(folder); !problem.empty()) {
      *error = std::move(problem);
      return nullptr;
    }
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    made->place_ = "SQLite in " + folder;
    built = made->buildOnSqlite(folder, progress, error);
  } else {
    built = made->buildOnServer(target, progress, error);
  }
  // On failure made still owns the object, and its destructor closes the connection and does what
  // cleanup_ asks for.
  return built ? std::move(made) : nullptr;
}

bool BenchTarget::buildOnSqlite(const std::string& directory, const WriteProgress& progress,
                                std::string* error) {
  {
    // The inner block destroys the sink before the library and the floor open the same files.
    std::unique_ptr<SqliteDataSink> sink = SqliteDataSink::open(directory, error);
    if (!sink) return false;
    if (!WriteDataSet(shape_, *sink, progress) || !sink->commit()) {
      *error = "writing the data set failed: " + sink->error();
      return false;
    }
  }
  target_ = "sqlite:" + directory;
  hdbc_ = zvz_Connect(target_.c_str());
  // Only a handle above 0 is a connection; the destructor uses the same test before it
  // disconnects.
  if (hdbc_ <= 0) {
    *error = "the library cannot open the data set: " + LibraryError(0);
    return false;
  }
  floor_ = OpenSqliteFloor(directory, error);
  floorName_ = std::string("SQLite ") + sqlite3_libversion();
  return floor_ != nullptr;
}

bool BenchTarget::buildOnServer(const std::string& target, const WriteProgress& progress,
                                std::string* error) {
  // The library first: a target it cannot reach is told in its own words,
  // before a server's client tries what may be no connection string of its.
  hdbc_ = zvz_Connect(target.c_str());
  if (hdbc_ <= 0) {
    *error = "cannot connect to " + host::ShownTarget(target) + ": " + LibraryError(0);
    return false;
  }
  // Then the floor: without the server's own client there is nothing to
  // compare with.
  const ServerFloors* floors = LoadServerFloors(error);
  if (floors == nullptr) return false;
  // The library takes the target with its "odbc:" prefix, the servers' own clients get the rest:
  // "odbc:DRIVER=x" becomes "DRIVER=x".
  const std::string connection = target.substr(5);
  if (IsMariaDbConnection(connection)) {
    engine_ = Engine::kMariaDb;
    floor_ = floors->openMariaDb(connection, error);
    floorName_ = floors->mariaDbClient();
    place_ = "MariaDB through ODBC";
  } else {
    engine_ = Engine::kPostgreSql;
    floor_ = floors->openPostgres(connection, error);
    floorName_ = floors->postgresClient();
    place_ = "PostgreSQL through ODBC";
  }
  // floorName_ is already set here, even though opening failed. The reason in *error is copied
  // into the new text before the assignment replaces it.
  if (!floor_) {
    *error =
        "the floor of a server target runs on " + floorName_ + ", which cannot reach it: " + *error;
    return false;
  }
  target_ = target;
  // Nothing is dropped unless this run made it: a failed write is rolled back.
  if (!writeOnServer(*floors, connection, progress, error)) return false;
  // Set after the commit but before analyze(), so the tables are dropped even when gathering the
  // statistics fails.
  cleanup_ = Cleanup::kDropTables;
  return engine_ != Engine::kPostgreSql || analyze(error);
}

bool BenchTarget::writeOnServer(const ServerFloors& floors, const std::string& connection,
                                const WriteProgress& progress, std::string* error) {
  if (engine_ == Engine::kPostgreSql) {
    std::unique_ptr<PostgresDataSink> sink = floors.openPostgresDataSink(connection, error);
    return sink && WrittenOnServer(shape_, *sink, progress, error);
  }
  // This sink writes over hdbc_ itself, so the library must be connected before this method is
  // called.
  std::unique_ptr<LibraryDataSink> sink = LibraryDataSink::open(hdbc_, error);
  return sink && WrittenOnServer(shape_, *sink, progress, error);
}

bool BenchTarget::analyze(std::string* error) {
  // The Analyze statements below name their tables without a database, so the right one has to be
  // selected first. Both library calls report failure as 0.
  if (sysUseDataBase(hdbc_, host::kDataDatabase) == 0) {
    *error = "cannot use the data set's database: " + LibraryError(hdbc_);
    return false;
  }
  for (const BenchSystem& system : BenchSystems(shape_.systems)) {
    const std::string sql = "Analyze " + system.table;
    if (odbc_ExecSQL(hdbc_, sql.c_str()) == 0) {
      *error = "gathering the statistics of " + system.table + " failed: " + LibraryError(hdbc_);
      return false;
    }
  }
  return true;
}

// The order matters: the floor closes first so that it no longer uses the tables or files, the
// tables are dropped while hdbc_ is still connected, and the folder goes last, when both readers
// are closed.
BenchTarget::~BenchTarget() {
  floor_.reset();
  if (cleanup_ == Cleanup::kDropTables && hdbc_ > 0) DropDataSet(hdbc_, shape_);
  if (hdbc_ > 0) zvz_Disconnect(hdbc_);
  if (cleanup_ == Cleanup::kRemoveFolder) {
    // With an error_code, remove_all reports a file system error there instead of throwing, which
    // would end the program from a destructor.
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }
}

}  // namespace pavex::bench
