// Writes the bench's data set on a PostgreSQL server with its own client
// library: the statements as they are, the rows by COPY, all in one
// transaction. Several times faster than insertions through ODBC for a
// million records.
#pragma once

#include <memory>
#include <string>

#include "bench/bench_data.h"

namespace pavex::bench {

class PostgresDataSink : public DataSetSink {
 public:
  // A sink on the server of the ODBC connection string CONNECTION, with
  // "TESK_SYS" and "TESK_DATA" as the schemas tesk_sys and tesk_data; it
  // opens the transaction. nullptr with *error set when it cannot connect.
  // Nothing is kept unless commit() succeeds.
  static std::unique_ptr<PostgresDataSink> open(const std::string& connection, std::string* error);
  [[nodiscard]] virtual bool commit() = 0;
};

}  // namespace pavex::bench
