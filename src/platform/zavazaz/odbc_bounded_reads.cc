/*
 * Settles, for one connection, whether query results come from the server whole or in pieces, and
 * gives the means to switch between queries. The connection string is split first: the library's
 * own attribute is taken out and becomes a Request, which forConnection() weighs against what the
 * driver reports about itself. Where the choice is left to an estimate, the plan functions judge
 * only the text they are handed and run no query themselves. InPieces then holds the driver's mode
 * on for its own lifetime.
 */
#include "odbc_bounded_reads.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <string>

#include "odbc_handle.h"

namespace zavazaz {
namespace {

// psqlODBC's connection attributes of its declare/fetch mode. The driver
// looks at them when it runs a query, so they can change between queries.
constexpr SQLINTEGER kPgUseDeclareFetch = 65539;
constexpr SQLINTEGER kPgFetch = 65541;

bool isPsqlOdbc(SQLHDBC dbc) {
  std::array<SQLWCHAR, 128> name{};
  SQLSMALLINT bytes = 0;
  // The buffer's size is given in bytes, not characters, as SQLGetInfoW expects. A driver that
  // can't be asked counts as another one, so its results are read whole.
  if (!succeeded(SQLGetInfoW(dbc, SQL_DRIVER_NAME, name.data(), sizeof(name), &bytes))) {
    return false;
  }
  return utf8FromWide(name.data(), std::char_traits<SQLWCHAR>::length(name.data()))
      .starts_with("psqlodbc");
}

bool readAttribute(SQLHDBC dbc, SQLINTEGER attribute, SQLINTEGER* value) {
  return succeeded(SQLGetConnectAttrW(dbc, attribute, value, SQL_IS_INTEGER, nullptr));
}

std::string_view trimmed(std::string_view text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Only KEY is lowered, so LOWERCASE must be in lower case already. The cast matters because
// std::tolower is undefined for negative char values.
bool isKey(std::string_view key, std::string_view lowerCase) {
  key = trimmed(key);
  return key.size() == lowerCase.size() &&
         std::equal(key.begin(), key.end(), lowerCase.begin(), [](char a, char b) {
           return std::tolower(static_cast<unsigned char>(a)) == b;
         });
}

bool setAttribute(SQLHDBC dbc, SQLINTEGER attribute, SQLULEN value) {
  return succeeded(
      SQLSetConnectAttrW(dbc, attribute, reinterpret_cast<SQLPOINTER>(value), SQL_IS_INTEGER));
}

}  // namespace

BoundedReads::Request BoundedReads::takeRequest(std::string_view connectionString,
                                                std::string* forDriver) {
  constexpr std::string_view kKey = "searchinpieces";
  // CONNECTION_STRING must not view *forDriver, whose text is gone from here on.
  forDriver->clear();
  Request requested = Request::kByEstimate;
  size_t at = 0;
  while (at < connectionString.size()) {
    // KEY=VALUE up to the next semicolon, a value in braces taken whole.
    const size_t equals = connectionString.find('=', at);
    size_t end = equals == std::string_view::npos ? connectionString.size() : equals + 1;
    // The search for the semicolon starts at the closing brace: in "PWD={a;b};X=1" the value ends
    // after "}", not after "a". A brace never closed takes the rest of the string.
    if (end < connectionString.size() && connectionString[end] == '{') {
      end = connectionString.find('}', end);
      if (end == std::string_view::npos) end = connectionString.size();
    }
    end = std::min(connectionString.find(';', end), connectionString.size());
    const std::string_view attribute = connectionString.substr(at, end - at);
    if (equals != std::string_view::npos && equals < end &&
        isKey(connectionString.substr(at, equals - at), kKey)) {
      // If the attribute is repeated, the last one decides.
      requested = trimmed(connectionString.substr(equals + 1, end - equals - 1)) == "1"
                      ? Request::kAlways
                      : Request::kNever;
    } else {
      forDriver->append(attribute);
      if (end < connectionString.size()) forDriver->push_back(';');
    }
    at = end + 1;
  }
  return requested;
}

BoundedReads BoundedReads::forConnection(SQLHDBC dbc, Request request) {
  BoundedReads reads;
  SQLINTEGER declareFetch = 0;
  SQLINTEGER fetchRows = 0;
  if (!isPsqlOdbc(dbc) || !readAttribute(dbc, kPgUseDeclareFetch, &declareFetch)) return reads;
  // A mode that the connection string turned on wins over REQUEST. onRequest_ stays false, so that
  // no InPieces turns that mode off after a query.
  if (declareFetch != 0) {
    if (readAttribute(dbc, kPgFetch, &fetchRows)) {
      // At least 1, since 0 rows a piece means whole results.
      reads.pieceRows_ = static_cast<SQLULEN>(std::max<SQLINTEGER>(fetchRows, 1));
    }
    return reads;
  }
  if (request == Request::kNever) return reads;
  // This may be set even if the driver then refuses the piece size, so piecesOnRequest() has to be
  // asked first.
  reads.byEstimate_ = request == Request::kByEstimate;
  // The rows a piece matter only while the mode is on, which it is for the
  // watched queries alone.
  reads.onRequest_ = setAttribute(dbc, kPgFetch, kWatchedPieceRows) &&
                     readAttribute(dbc, kPgFetch, &fetchRows) &&
                     static_cast<SQLULEN>(fetchRows) == kWatchedPieceRows;
  return reads;
}

bool BoundedReads::canBeExplained(std::string_view sql) {
  // The first word, after any blanks and opening parentheses.
  const size_t first = sql.find_first_not_of(" \t\r\n(");
  if (first == std::string_view::npos) return false;
  const size_t end = sql.find_first_of(" \t\r\n(", first);
  if (end == std::string_view::npos) return false;  // nothing after the word
  return isKey(sql.substr(first, end - first), "select");
}

bool BoundedReads::planIsLarge(std::string_view firstLine, bool parallel) {
  // The figures of the plan's top node, the last pair on the line.
  const auto figure = [&](std::string_view name, std::uint64_t* value) {
    const size_t at = firstLine.rfind(name);
    if (at == std::string_view::npos) return false;
    const std::string_view digits = firstLine.substr(at + name.size());
    // Parsing stops at the first character that is no digit: "148)" gives 148.
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), *value);
    if (error == std::errc::result_out_of_range) *value = UINT64_MAX;  // larger than any
    return error != std::errc::invalid_argument && end != digits.data();
  };
  std::uint64_t rows = 0;
  std::uint64_t width = 0;
  if (!figure(" rows=", &rows) || !figure(" width=", &width)) return false;
  const std::uint64_t large = parallel ? kLargeParallelResultBytes : kLargeResultBytes;
  // Dividing, rounded up, avoids the overflow that rows * width could have. For 4 MiB and width
  // 144 the limit is (4194304 + 143) / 144 = 29128 rows. A width of 0 is ruled out before the
  // division.
  return width > 0 && rows >= (large + width - 1) / width;
}

// The words must open the line after its indentation, so a filter condition that quotes them
// doesn't count.
bool BoundedReads::showsParallelWorkers(std::string_view planLine) {
  const size_t first = planLine.find_first_not_of(' ');
  return first != std::string_view::npos && planLine.substr(first).starts_with("Workers Planned:");
}

BoundedReads::InPieces::InPieces(SQLHDBC dbc)
    : dbc_(dbc), on_(setAttribute(dbc, kPgUseDeclareFetch, 1)) {}

BoundedReads::InPieces::~InPieces() {
  // If the mode was never turned on, or abandon() cleared the handle, the driver isn't called.
  if (on_ && dbc_) (void)setAttribute(dbc_, kPgUseDeclareFetch, 0);
}

}  // namespace zavazaz
