// The floor of a case: what the database itself needs to deliver the rows of
// the component's statements, on the database's own client library.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace pavex::bench {

// What a floor hands each value to (see Floor::visit).
class ValueVisitor {
 public:
  virtual ~ValueVisitor() = default;
  // A row of a statement begins.
  virtual void row() = 0;
  // A value of the row, NULL as "", with the name of its column.
  virtual void value(std::string_view column, std::string_view text) = 0;
};

class Floor {
 public:
  virtual ~Floor() = default;

  // Runs each statement in turn (none of them changes anything) and reads
  // every column of every row as text, as the component does. Stores in
  // *bytes the number of bytes read, so that no value goes unread. False,
  // with error() telling why, when a statement fails.
  [[nodiscard]] virtual bool run(std::span<const std::string> statements, std::uint64_t* bytes) = 0;
  // Runs each statement in turn as run() does and hands every value of
  // every row to VISITOR. False, with error() telling why, as run().
  [[nodiscard]] virtual bool visit(std::span<const std::string> statements,
                                   ValueVisitor& visitor) = 0;
  virtual std::string error() const = 0;
};

// The floor on SQLite: the database files of DIRECTORY, "TESK_SYS" as the
// main database and "TESK_DATA" attached, as the library has them. nullptr
// with *error set when they cannot be opened.
std::unique_ptr<Floor> OpenSqliteFloor(const std::string& directory, std::string* error);

// The floors on PostgreSQL and MariaDB, on the servers' own client
// libraries, are in a module of their own: bench/server_floors.h.

}  // namespace pavex::bench
