// Writes the bench's data set straight into the files of the embedded
// database (DIR/TESK_SYS.db, DIR/TESK_DATA.db) with SQLite's own interface:
// prepared insertions, one transaction per file.
#pragma once

#include <memory>
#include <string>

#include "bench/bench_data.h"

namespace pavex::bench {

// A sink on the database files of DIRECTORY, created when missing. nullptr
// with *error set when a file cannot be opened. Nothing is committed until
// commit(); a sink destroyed before that leaves the files without the rows.
class SqliteDataSink : public DataSetSink {
 public:
  static std::unique_ptr<SqliteDataSink> open(const std::string& directory, std::string* error);
  // Commits both files.
  [[nodiscard]] virtual bool commit() = 0;
};

}  // namespace pavex::bench
