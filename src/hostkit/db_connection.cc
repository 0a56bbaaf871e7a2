/*
 * Wraps one handle of the database-access library and converts text at that border. Callers pass
 * UTF-8; statements go to the library as UTF-16, while targets and fetched values travel in its
 * narrow encoding. open makes the object and the destructor disconnects it; in between, a failing
 * call returns false and lastError fetches the reason.
 */
#include "hostkit/db_connection.h"

#include <cassert>
#include <filesystem>
#include <system_error>

#include "dbaccess/library.h"
#include "dbaccess/sql_text.h"
#include "pavex/text/text.h"
#include "zavazaz/zavazaz.h"

namespace pavex::host {
namespace {

using dbaccess::Library;

// The capacity of the fetch buffer: the library fills at most this many
// bytes plus the NUL.
constexpr size_t kValueCapacity = 4095;

std::u16string Wide(std::string_view utf8) { return text::fromUtf8(utf8); }

}  // namespace

std::unique_ptr<DbConnection> DbConnection::open(const std::string& target, DbAccess access,
                                                 std::string* error) {
  const std::int32_t hdbc =
      zvz_ConnectMode(text::toNarrow(Wide(target)).c_str(),
                      access == DbAccess::kReadOnly ? ZVZ_MODE_READ_ONLY : ZVZ_MODE_READ_WRITE);
  // Only a positive handle is a connection. Without one, the reason for the failure is read with
  // handle 0.
  if (hdbc <= 0) {
    const char* reason = zvz_LastError(0);
    *error = reason ? text::toUtf8(text::fromNarrow(reason)) : std::string();
    if (error->empty()) *error = "the library gave no reason";
    return nullptr;
  }
  // The constructor is private, so make_unique cannot call it.
  return std::unique_ptr<DbConnection>(new DbConnection(hdbc));
}

bool HasDatabaseFolder(const std::string& directory, std::string* error) {
  namespace fs = std::filesystem;
  std::error_code failure;
  // A missing folder, a path that is a plain file and a folder without the database file all end
  // in the "no database" message; other errors, such as denied permission, are reported as
  // unreadable.
  const fs::file_status folder = fs::status(directory, failure);
  if (!failure && fs::is_directory(folder)) {
    const fs::path system = fs::path(directory) / "TESK_SYS.db";
    if (fs::is_regular_file(fs::status(system, failure))) return true;
    if (failure && failure != std::errc::no_such_file_or_directory) {
      *error = "cannot read " + system.string() + ": " + failure.message();
      return false;
    }
  } else if (failure && failure != std::errc::no_such_file_or_directory) {
    *error = "cannot read " + directory + ": " + failure.message();
    return false;
  }
  *error =
      "no database in " + directory + " (pavex init-db DIR creates one, --demo with sample data)";
  return false;
}

std::string ShownTarget(std::string_view target) {
  const std::string narrow = text::toNarrow(Wide(target));
  // The first call, without a buffer, gives only the length: 10 makes a buffer of 11 with the NUL,
  // and the result of the second call cuts it back to 10.
  std::string shown(static_cast<size_t>(zvz_ShownTarget(narrow.c_str(), nullptr, 0)) + 1, '\0');
  shown.resize(zvz_ShownTarget(narrow.c_str(), shown.data(), static_cast<int32_t>(shown.size())));
  return text::toUtf8(text::fromNarrow(shown));
}

DbConnection::~DbConnection() { zvz_Disconnect(hdbc_); }

bool DbConnection::use(std::string_view database) {
  return Library::useDatabase(hdbc_, Wide(database)) != 0;
}

bool DbConnection::execute(std::string_view sql) {
  return Library::execStatement(hdbc_, Wide(sql)) != 0;
}

bool DbConnection::query(std::string_view sql, int columns, std::vector<TextRow>* rows) {
  assert(columns > 0);
  rows->clear();
  dbaccess::Statement statement(Library::execQuery(hdbc_, Wide(sql)));
  if (!statement.isOpen()) return false;
  std::string buffer;
  // The first move makes the first row current under every database kind.
  while (Library::moveNext(statement.handle()) != 0) {
    TextRow& row = rows->emplace_back();
    for (int column = 1; column <= columns; ++column) {
      // Refilled for each column to its full size, because the library may write 4095 bytes and a
      // NUL. c_str() then ends the value at the first NUL, which drops the padding behind a short
      // value.
      buffer.assign(kValueCapacity, ' ');
      Library::getData(statement.handle(), column, buffer.data());
      row.push_back(text::toUtf8(text::fromNarrow(buffer.c_str())));
    }
  }
  return true;
}

// Tries a query that can match no row and looks only at whether it opens, so any failure counts as
// no table. The name goes in unquoted and must therefore be a plain identifier.
bool DbConnection::hasTable(std::string_view name) {
  assert(dbaccess::isPlainIdentifier(Wide(name)));
  dbaccess::Statement statement(
      Library::execQuery(hdbc_, Wide("Select * From " + std::string(name) + " Where 1 = 0")));
  return statement.isOpen();
}

bool DbConnection::begin() { return Library::beginTransaction(hdbc_) != 0; }

bool DbConnection::commit() { return Library::commitTransaction(hdbc_) != 0; }

void DbConnection::rollback() { Library::rollbackTransaction(hdbc_); }

std::string DbConnection::lastError() const {
  std::string reason = text::toUtf8(Library::lastError(hdbc_));
  return reason.empty() ? "the library gave no reason" : reason;
}

std::string SqlLiteral(std::string_view utf8) { return text::toUtf8(dbaccess::quoted(Wide(utf8))); }

}  // namespace pavex::host
