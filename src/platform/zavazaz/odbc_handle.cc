/*
 * Converts text between UTF-8 and the driver's wide form, manages the lifetime of ODBC handles,
 * and turns a failed return code into a Status. OdbcHandle::check() does the last: it reads the
 * handle's diagnostic records, strips the driver's tags, joins the reasons into one message and
 * sorts the failure into lost connection, conflict or plain error. It must run before the next
 * call on the same handle, since ODBC then discards those records.
 */
#include "odbc_handle.h"

#include <algorithm>
#include <array>
#include <utility>

#include "pavex/text/text.h"

namespace zavazaz {
namespace {

// Diagnostic records beyond these add nothing a reader needs.
constexpr SQLSMALLINT kMaxRecords = 4;

}  // namespace

WideText wideFromUtf8(std::string_view utf8) {
  const std::u16string utf16 = pavex::text::fromUtf8(utf8);
  return WideText(utf16.begin(), utf16.end());
}

// LENGTH counts UTF-16 units and is taken as given; no NUL is looked for.
std::string utf8FromWide(const SQLWCHAR* text, size_t length) {
  return pavex::text::toUtf8(std::u16string(text, text + length));
}

std::string_view withoutDriverTags(std::string_view text) {
  const std::string_view whole = text;
  while (text.starts_with('[')) {
    const size_t close = text.find(']');
    // In "[a[b]c" the first ']' ends "a[b", which holds another '[', so this is no plain tag and
    // the text stays whole.
    if (close == std::string_view::npos ||
        text.substr(1, close - 1).find('[') != std::string_view::npos) {
      break;
    }
    text.remove_prefix(close + 1);
  }
  return text.empty() ? whole : text;
}

OdbcHandle::~OdbcHandle() { reset(); }

OdbcHandle::OdbcHandle(OdbcHandle&& other) noexcept
    : type_(other.type_), handle_(std::exchange(other.handle_, nullptr)) {}

OdbcHandle& OdbcHandle::operator=(OdbcHandle&& other) noexcept {
  if (this != &other) {
    // Must come before type_ changes: the old handle is freed under its own type.
    reset();
    type_ = other.type_;
    handle_ = std::exchange(other.handle_, nullptr);
  }
  return *this;
}

void OdbcHandle::reset() {
  if (handle_ != nullptr) SQLFreeHandle(type_, handle_);
  handle_ = nullptr;
}

Status OdbcHandle::allocate(SQLSMALLINT type, SQLHANDLE parent, OdbcHandle* handle) {
  SQLHANDLE allocated = SQL_NULL_HANDLE;
  const SQLRETURN rc = SQLAllocHandle(type, parent, &allocated);
  if (!succeeded(rc)) {
    // The parent's diagnostics tell why a child could not be had.
    const SQLSMALLINT parentType = type == SQL_HANDLE_STMT ? SQL_HANDLE_DBC : SQL_HANDLE_ENV;
    if (parent == SQL_NULL_HANDLE) return Status::error("no ODBC environment could be allocated");
    return OdbcHandle(parentType, parent).check(rc, "allocating an ODBC handle");
  }
  *handle = OdbcHandle(type, allocated);
  return Status::ok();
}

Status OdbcHandle::check(SQLRETURN rc, std::string_view what, Damage* damage) const {
  // SQL_NO_DATA passes as ok, so a caller that fetches must look at RC itself to see the end of
  // the rows.
  if (succeeded(rc) || rc == SQL_NO_DATA) return Status::ok();
  std::string message(what);
  if (rc == SQL_INVALID_HANDLE) return Status::error(message + ": invalid ODBC handle");
  bool first = true;
  bool lost = false;
  bool conflict = false;
  for (SQLSMALLINT record = 1; record <= kMaxRecords; ++record) {
    std::array<SQLWCHAR, 6> state{};
    std::array<SQLWCHAR, 1024> text{};
    SQLINTEGER native = 0;
    SQLSMALLINT length = 0;
    const SQLRETURN diag =
        SQLGetDiagRecW(type_, handle_, record, state.data(), &native, text.data(),
                       static_cast<SQLSMALLINT>(text.size()), &length);
    if (!succeeded(diag)) break;
    // The driver gives the full length even of a text it cut: 3000 becomes 1023, what fits before
    // the NUL.
    const size_t shown = std::min<size_t>(std::max<SQLSMALLINT>(length, 0), text.size() - 1);
    const std::string sqlState = utf8FromWide(state.data(), 5);
    lost = lost || sqlState.starts_with("08");
    // Class 40: the server rolled the transaction back (a deadlock, a
    // serialization failure, a cluster's conflicting write); a lock not had
    // in time: 55P03 (PostgreSQL), native error 1205 (MariaDB).
    conflict = conflict || sqlState.starts_with("40") || sqlState == "55P03" ||
               (sqlState == "HY000" && native == 1205);
    // *DAMAGE may hold the result of an earlier record or call. A lost connection overwrites it, a
    // lost transaction replaces only kNone, so the worse state stays. A lock timeout (55P03, 1205)
    // is a conflict but does no damage.
    if (damage && sqlState.starts_with("08")) {
      *damage = Damage::kConnectionLost;
    } else if (damage && sqlState.starts_with("40") && *damage == Damage::kNone) {
      *damage = Damage::kTransactionLost;
    }
    message += first ? ": [" : "; [";
    const std::string reason = utf8FromWide(text.data(), shown);
    message += sqlState + "] ";
    message += withoutDriverTags(reason);
    first = false;
  }
  if (first) message += ": the driver gave no reason";
  // Class 08: the connection to the server is gone.
  if (lost) return Status::connectionLost(std::move(message));
  return conflict ? Status::conflict(std::move(message)) : Status::error(std::move(message));
}

}  // namespace zavazaz
