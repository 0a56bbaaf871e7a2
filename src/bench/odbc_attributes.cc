/*
 * Splits a connection string into a map from name to value, and picks a value out of such a map by
 * a list of alternative names. The parser goes through the string once, from each '=' to the ';'
 * that ends its value. Lookup compares names exactly, so it relies on the upper-casing done while
 * parsing.
 */
#include "bench/odbc_attributes.h"

#include <cctype>

namespace pavex::bench {
namespace {

std::string Upper(std::string_view word) {
  std::string upper(word);
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper;
}

std::string Trimmed(std::string_view text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

}  // namespace

std::map<std::string, std::string> OdbcAttributes(std::string_view connection) {
  std::map<std::string, std::string> attributes;
  size_t at = 0;
  while (at < connection.size()) {
    const size_t equals = connection.find('=', at);
    if (equals == std::string_view::npos) break;
    const std::string name = Upper(Trimmed(connection.substr(at, equals - at)));
    size_t end;
    std::string value;
    if (equals + 1 < connection.size() && connection[equals + 1] == '{') {
      const size_t close = connection.find('}', equals + 2);
      end = close == std::string_view::npos ? connection.size() : close + 1;
      // For PWD={a;b} equals is 3 and end is 9: three characters from offset 5, a;b, with blanks
      // kept.
      value = std::string(connection.substr(equals + 2, end - equals - 3));
      end = connection.find(';', end);
    } else {
      end = connection.find(';', equals + 1);
      // Without a last ';' end is npos, and substr cuts the huge count at the string's end.
      value = Trimmed(connection.substr(equals + 1, end - equals - 1));
    }
    // A repeated name keeps its last value.
    attributes[name] = value;
    at = end == std::string_view::npos ? connection.size() : end + 1;
  }
  return attributes;
}

std::string FirstAttribute(const std::map<std::string, std::string>& attributes,
                           std::initializer_list<const char*> names) {
  for (const char* name : names) {
    const auto found = attributes.find(name);
    if (found != attributes.end()) return found->second;
  }
  return {};
}

}  // namespace pavex::bench
