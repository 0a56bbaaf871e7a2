// The text of the registration store as sections of key=value lines.
//
//   # a comment
//   [KIND NAME]
//   Key=Value
//
// Blank lines and lines beginning with '#' or ';' are skipped; blanks around
// the header's words, keys and values are not part of them. Kinds and keys
// compare without regard to ASCII case.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pavex::automation {

bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b);

struct RegistrySection {
  std::string kind;
  std::string name;
  std::vector<std::pair<std::string, std::string>> values;  // in file order

  bool isKind(std::string_view wanted) const { return equalsIgnoringAsciiCase(kind, wanted); }
  // The value of `key`, or nullptr.
  const std::string* value(std::string_view key) const;
};

using RegistryDocument = std::vector<RegistrySection>;

// False when a line is neither blank, a comment, a header "[KIND NAME]" with
// both words, nor a "Key=Value" line (with a key) inside a section.
[[nodiscard]] bool parseRegistry(std::string_view text, RegistryDocument* document);

// The text of `document`, after a comment that says what the file is.
std::string formatRegistry(const RegistryDocument& document);

// Whether `text` survives a round trip as a value or a header's name: no
// line break, no other control character, no blank at either end.
bool isStorableText(std::string_view text);

}  // namespace pavex::automation
