// Writes the bench's data set through the database-access library, on any
// target it reaches: insertions of many rows per statement, all in one
// transaction.
#pragma once

#include <cstdint>
#include <memory>

#include "bench/bench_data.h"

namespace pavex::bench {

class LibraryDataSink : public DataSetSink {
 public:
  // A sink on the open connection HDBC; it opens the transaction. Nothing
  // is kept unless commit() succeeds.
  static std::unique_ptr<LibraryDataSink> open(std::int32_t hdbc, std::string* error);
  [[nodiscard]] virtual bool commit() = 0;
};

// Drops what WriteDataSet of SHAPE made on HDBC, as far as it is there;
// failures (of objects that were never made) are ignored.
void DropDataSet(std::int32_t hdbc, const DataSetShape& shape);

}  // namespace pavex::bench
