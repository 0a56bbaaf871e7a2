// Where the bench's data set lives for one run: built at the start, the
// component's connection and the floor opened on it, and taken away again.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "bench/bench_data.h"
#include "bench/floor.h"

namespace pavex::bench {

class ServerFloors;

class BenchTarget {
 public:
  // Builds the data set of SHAPE on TARGET: "" for a new temporary folder
  // (removed again at the end), "sqlite:DIR" for the folder DIR, which must
  // not exist or be empty (it is left in place), "odbc:..." for a
  // PostgreSQL or MariaDB server (by the DRIVER it names; the floor is
  // libpq or Connector/C) whose databases do not hold the bench's tables yet
  // (they are dropped again at the end). nullptr with *error set on failure;
  // what was made is then taken away again.
  // PROGRESS, when given, is told how far the records are written.
  static std::unique_ptr<BenchTarget> create(const std::string& target, const DataSetShape& shape,
                                             std::string* error,
                                             const WriteProgress& progress = {});
  ~BenchTarget();
  BenchTarget(const BenchTarget&) = delete;
  BenchTarget& operator=(const BenchTarget&) = delete;

  // The component's connection.
  std::int32_t hdbc() const { return hdbc_; }
  Floor& floor() { return *floor_; }
  // What the floor runs on, for the report ("SQLite 3.40.1", say).
  const std::string& floorName() const { return floorName_; }
  // Where the data set is, for the report.
  const std::string& place() const { return place_; }
  // The target as zvz_Connect takes it, for the pavex command.
  const std::string& target() const { return target_; }
  // The database engine the data set is on.
  enum class Engine { kSqlite, kPostgreSql, kMariaDb };
  Engine engine() const { return engine_; }

 private:
  enum class Cleanup { kNone, kRemoveFolder, kDropTables };
  BenchTarget() = default;
  bool buildOnSqlite(const std::string& directory, const WriteProgress& progress,
                     std::string* error);
  bool buildOnServer(const std::string& target, const WriteProgress& progress, std::string* error);
  // Writes the data set on the server of CONNECTION (the ODBC connection
  // string): on PostgreSQL by COPY on libpq (from FLOORS' module), else
  // through the library.
  bool writeOnServer(const ServerFloors& floors, const std::string& connection,
                     const WriteProgress& progress, std::string* error);
  // Gathers PostgreSQL's statistics of the systems' tables, which a
  // database in use has (its autovacuum gathers them), so that the planner
  // chooses as it would there.
  bool analyze(std::string* error);

  DataSetShape shape_;
  Engine engine_ = Engine::kSqlite;
  Cleanup cleanup_ = Cleanup::kNone;
  std::string folder_;
  std::int32_t hdbc_ = 0;
  std::unique_ptr<Floor> floor_;
  std::string floorName_;
  std::string place_;
  std::string target_;
};

}  // namespace pavex::bench
