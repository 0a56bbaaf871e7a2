/*
 * Turns registry text into sections and back. Parsing goes line by line: a header opens a section,
 * and the key lines after it belong to that section until the next header. Formatting writes the
 * sections in their order under a fixed opening comment, so other comments and the spacing of a
 * parsed file are lost when it is written back.
 */
#include "registry_document.h"

#include <algorithm>

namespace pavex::automation {

namespace {

constexpr std::string_view kHeaderComment =
    "# Pavex registration store: the in-process automation servers by class\n"
    "# identifier (CLSID), and the programmatic identifiers (ProgID) that name\n"
    "# them. Written by `pavex register` and `pavex unregister`.\n";

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view trim(std::string_view text) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return text;
}

char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Needs a line of at least two characters with its brackets, as parseRegistry checks. Splits at
// the first blank, so "[TypeLib  My Name ]" gives "TypeLib" and "My Name".
bool parseHeader(std::string_view line, RegistrySection* section) {
  const std::string_view inside = trim(line.substr(1, line.size() - 2));
  std::size_t split = 0;
  while (split < inside.size() && !isBlank(inside[split])) ++split;
  const std::string_view kind = inside.substr(0, split);
  const std::string_view name = trim(inside.substr(split));
  if (kind.empty() || name.empty()) return false;
  section->kind = kind;
  section->name = name;
  return true;
}

}  // namespace

bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (lowerAscii(a[i]) != lowerAscii(b[i])) return false;
  }
  return true;
}

const std::string* RegistrySection::value(std::string_view key) const {
  for (const auto& [storedKey, storedValue] : values) {
    if (equalsIgnoringAsciiCase(storedKey, key)) return &storedValue;
  }
  return nullptr;
}

bool parseRegistry(std::string_view text, RegistryDocument* document) {
  // Collected apart, so `*document` stays unchanged when a line is malformed.
  RegistryDocument parsed;
  while (!text.empty()) {
    const std::size_t end = std::min(text.find('\n'), text.size());
    std::string_view line = text.substr(0, end);
    // The minimum covers a last line without a line break, where `end + 1` would pass the end.
    text.remove_prefix(std::min(end + 1, text.size()));
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    line = trim(line);
    if (line.empty() || line.front() == '#' || line.front() == ';') continue;
    if (line.front() == '[' && line.back() == ']' && line.size() >= 2) {
      parsed.emplace_back();
      if (!parseHeader(line, &parsed.back())) return false;
      continue;
    }
    const std::size_t equals = line.find('=');
    if (parsed.empty() || equals == std::string_view::npos) return false;
    const std::string_view key = trim(line.substr(0, equals));
    if (key.empty()) return false;
    // Only the first '=' separates: "A=b=c" has the value "b=c", and "A=" an empty one.
    parsed.back().values.emplace_back(key, trim(line.substr(equals + 1)));
  }
  *document = std::move(parsed);
  return true;
}

std::string formatRegistry(const RegistryDocument& document) {
  std::string text(kHeaderComment);
  for (const RegistrySection& section : document) {
    text += "\n[" + section.kind + " " + section.name + "]\n";
    for (const auto& [key, value] : section.values) text += key + "=" + value + "\n";
  }
  return text;
}

bool isStorableText(std::string_view text) {
  for (char c : text) {
    // Where char is signed, UTF-8 bytes from 0x80 up are negative; without the cast they would
    // count as control characters.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
  }
  return text == trim(text);
}

}  // namespace pavex::automation
