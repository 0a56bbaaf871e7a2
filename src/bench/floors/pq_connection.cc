/*
 * Translates an ODBC connection string into libpq's keyword='value' form, dropping attributes the
 * table does not list and leaving out keywords without an attribute, so that libpq's defaults
 * apply to them.
 */
#include "bench/floors/pq_connection.h"

#include <map>

#include "bench/odbc_attributes.h"

namespace pavex::bench {
namespace {

// A libpq keyword's value, quoted as its connection strings want.
std::string PqValue(std::string_view value) {
  std::string quoted = "'";
  for (const char c : value) {
    if (c == '\'' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + "'";
}

}  // namespace

std::string PqConnectionString(std::string_view odbc) {
  static const std::pair<const char*, const char*> kKeywords[] = {
      {"SERVERNAME", "host"}, {"SERVER", "host"},   {"PORT", "port"},    {"DATABASE", "dbname"},
      {"UID", "user"},        {"USERNAME", "user"}, {"PWD", "password"}, {"PASSWORD", "password"}};
  const std::map<std::string, std::string> attributes = OdbcAttributes(odbc);
  std::map<std::string, std::string> keywords;
  for (const auto& [odbcName, pqName] : kKeywords) {
    const auto found = attributes.find(odbcName);
    // The table's order decides between two names for one keyword: with SERVERNAME and SERVER both
    // given, host comes from SERVERNAME, even when its value is empty.
    if (found != attributes.end() && !keywords.contains(pqName)) keywords[pqName] = found->second;
  }
  std::string conninfo;
  for (const auto& [name, value] : keywords) conninfo += name + "=" + PqValue(value) + " ";
  return conninfo;
}

}  // namespace pavex::bench
