/*
 * Masks the passwords of an "odbc:" connection string and copies the rest character by character,
 * so that a target can appear in messages. shownTarget walks the KEY=VALUE pairs from left to
 * right; valueEnd finds where each value stops, and isSecretKey decides whether it is copied or
 * replaced. withTargetShown applies the result wherever a message quotes the target.
 */
#include "shown_target.h"

#include "identifier.h"

namespace zavazaz {
namespace {

constexpr std::string_view kOdbcScheme = "odbc:";
constexpr std::string_view kMask = "***";

std::string_view trimmed(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The whole key must match, so OLDPWD is no secret key.
bool isSecretKey(std::string_view key) {
  key = trimmed(key);
  return sameName(key, "PWD") || sameName(key, "PASSWORD");
}

// The end of the value that starts at AT: the ';' after it or the end of
// TEXT. A value that starts with '{' runs to its closing '}' ("}}" is a '}'
// inside it).
size_t valueEnd(std::string_view text, size_t at) {
  const size_t start = text.find_first_not_of(" \t", at);
  if (start != std::string_view::npos && text[start] == '{') {
    for (size_t i = start + 1; i < text.size(); ++i) {
      if (text[i] != '}') continue;
      if (i + 1 < text.size() && text[i + 1] == '}') {
        ++i;
        continue;
      }
      // Whatever stands between the closing '}' and the next ';' still belongs to the value.
      const size_t semicolon = text.find(';', i + 1);
      return semicolon == std::string_view::npos ? text.size() : semicolon;
    }
    return text.size();  // unclosed: the rest is the value
  }
  const size_t semicolon = text.find(';', at);
  return semicolon == std::string_view::npos ? text.size() : semicolon;
}

}  // namespace

std::string shownTarget(std::string_view target) {
  if (!target.starts_with(kOdbcScheme)) return std::string(target);
  std::string shown(kOdbcScheme);
  const std::string_view pairs = target.substr(kOdbcScheme.size());
  size_t at = 0;
  while (at < pairs.size()) {
    const size_t equals = pairs.find('=', at);
    const size_t semicolon = pairs.find(';', at);
    // In "garbage;PWD=x" the ';' comes before the '=', so "garbage;" is copied alone and PWD
    // starts a new pair.
    if (equals == std::string_view::npos ||
        (semicolon != std::string_view::npos && semicolon < equals)) {
      // A word without a value: as it is, up to its ';'.
      const size_t end = semicolon == std::string_view::npos ? pairs.size() : semicolon + 1;
      shown.append(pairs.substr(at, end - at));
      at = end;
      continue;
    }
    const size_t end = valueEnd(pairs, equals + 1);
    shown.append(pairs.substr(at, equals + 1 - at));
    if (isSecretKey(pairs.substr(at, equals - at))) {
      shown.append(kMask);
    } else {
      shown.append(pairs.substr(equals + 1, end - equals - 1));
    }
    // The ';' is written only where the target had one; at the end of the text, AT passes the size
    // and ends the loop.
    if (end < pairs.size()) shown.push_back(';');
    at = end + 1;
  }
  return shown;
}

std::string withTargetShown(std::string_view text, std::string_view target) {
  // An empty target would be found at the same place forever.
  if (target.empty()) return std::string(text);
  const std::string shown = shownTarget(target);
  std::string out;
  size_t at = 0;
  for (size_t found; (found = text.find(target, at)) != std::string_view::npos;
       at = found + target.size()) {
    out.append(text.substr(at, found - at));
    out.append(shown);
  }
  out.append(text.substr(at));
  return out;
}

}  // namespace zavazaz
