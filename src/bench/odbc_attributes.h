// The attributes of an ODBC connection string, which the floors of a server
// target read to reach the same server on its own client library.
#pragma once

#include <initializer_list>
#include <map>
#include <string>
#include <string_view>

namespace pavex::bench {

// The attributes of CONNECTION ("NAME=value;..."), by upper-case name; a
// value may stand in braces ("PWD={a;b}").
std::map<std::string, std::string> OdbcAttributes(std::string_view connection);

// The value of the first of NAMES (upper case) that ATTRIBUTES hold, or "".
std::string FirstAttribute(const std::map<std::string, std::string>& attributes,
                           std::initializer_list<const char*> names);

}  // namespace pavex::bench
