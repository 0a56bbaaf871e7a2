// Opening a connection of the ODBC backend.
#include <algorithm>
#include <array>
#include <clocale>
#include <string>

#include "backend.h"
#include "narrow_text.h"
#include "odbc_connection.h"
#include "odbc_statement.h"

namespace zavazaz {
namespace {

// A server that does not answer the login within this gives up the connect;
// the session that interrupts another one's statement waits less.
constexpr uintptr_t kLoginTimeoutSeconds = 15;
constexpr uintptr_t kInterruptLoginSeconds = 2;

// Keeps the process's character locale as the host set it across a driver
// call: psqlODBC sets it from the environment as it connects, which would
// change how the host's own narrow text is read and written.
class HostLocale {
 public:
  HostLocale() {
    if (const char* name = std::setlocale(LC_CTYPE, nullptr)) name_ = name;
  }
  ~HostLocale() {
    const char* now = std::setlocale(LC_CTYPE, nullptr);
    if (!name_.empty() && (now == nullptr || name_ != now)) std::setlocale(LC_CTYPE, name_.c_str());
  }
  HostLocale(const HostLocale&) = delete;
  HostLocale& operator=(const HostLocale&) = delete;

 private:
  std::string name_;
};

Status driverConnect(std::string_view connectionString, OdbcHandle* env, OdbcHandle* dbc,
                     uintptr_t loginTimeout = kLoginTimeoutSeconds) {
  if (Status status = OdbcHandle::allocate(SQL_HANDLE_ENV, SQL_NULL_HANDLE, env); !status.isOk()) {
    return status;
  }
  if (Status status = env->check(
          SQLSetEnvAttr(env->get(), SQL_ATTR_ODBC_VERSION,
                        reinterpret_cast<SQLPOINTER>(static_cast<uintptr_t>(SQL_OV_ODBC3)), 0),
          "choosing ODBC 3");
      !status.isOk()) {
    return status;
  }
  if (Status status = OdbcHandle::allocate(SQL_HANDLE_DBC, env->get(), dbc); !status.isOk()) {
    return status;
  }
  (void)SQLSetConnectAttrW(dbc->get(), SQL_ATTR_LOGIN_TIMEOUT,
                           reinterpret_cast<SQLPOINTER>(loginTimeout), 0);
  WideText text = wideFromUtf8(utf8FromNarrow(connectionString));
  const HostLocale hostLocale;
  return dbc->check(SQLDriverConnectW(dbc->get(), nullptr, text.data(), SQL_NTS, nullptr, 0,
                                      nullptr, SQL_DRIVER_NOPROMPT),
                    "connecting");
}

Status dbmsName(const OdbcHandle& dbc, std::string* name) {
  std::array<SQLWCHAR, 256> buffer{};
  SQLSMALLINT bytes = 0;
  if (Status status =
          dbc.check(SQLGetInfoW(dbc.get(), SQL_DBMS_NAME, buffer.data(), sizeof(buffer), &bytes),
                    "asking for the server's name");
      !status.isOk()) {
    return status;
  }
  const size_t units =
      std::min<size_t>(std::max<SQLSMALLINT>(bytes, 0) / sizeof(SQLWCHAR), buffer.size() - 1);
  *name = utf8FromWide(buffer.data(), units);
  return Status::ok();
}

// Runs SQL on a session of its own to the server of CONNECTION_STRING.
void runOnSessionOfItsOwn(const std::string& connectionString, const std::string& sql) {
  OdbcHandle env;
  OdbcHandle dbc;
  if (!driverConnect(connectionString, &env, &dbc, kInterruptLoginSeconds).isOk()) return;
  (void)OdbcStatement::run(dbc.get(), sql);
  (void)SQLDisconnect(dbc.get());
}

}  // namespace

Status openOdbcConnection(std::string_view connectionString, OpenMode,
                          std::unique_ptr<Connection>* connection) {
  if (connectionString.size() > 4096) return Status::error("the connection string is too long");
  std::string forDriver;
  const BoundedReads::Request inPieces = BoundedReads::takeRequest(connectionString, &forDriver);
  OdbcHandle env;
  OdbcHandle dbc;
  if (Status status = driverConnect(forDriver, &env, &dbc); !status.isOk()) return status;
  std::string dbms;
  Status named = dbmsName(dbc, &dbms);
  std::unique_ptr<OdbcServer> server = named.isOk() ? OdbcServer::forDbmsName(dbms) : nullptr;
  if (!server) {
    (void)SQLDisconnect(dbc.get());
    if (!named.isOk()) return named;
    return Status::error("the server \"" + dbms +
                         "\" is not supported (PostgreSQL, MariaDB and MySQL are)");
  }
  const BoundedReads reads = BoundedReads::forConnection(dbc.get(), inPieces);
  auto opened =
      std::make_unique<OdbcConnection>(std::move(env), std::move(dbc), std::move(server), reads);
  if (Status status = opened->start(); !status.isOk()) return status;
  opened->allowInterruptFromBeside([target = std::move(forDriver)](const std::string& sql) {
    runOnSessionOfItsOwn(target, sql);
  });
  *connection = std::move(opened);
  return Status::ok();
}

}  // namespace zavazaz
