#include "host/script/json_lines.h"

#include <charconv>
#include <cstdint>
#include <cstring>

#include "hitformats/json_string.h"

namespace pavex::host {
namespace {

constexpr std::string_view kBlank = " \t\r\f\v";
// How much of the lines the stream sink gathers before it writes them out.
constexpr size_t kBlock = 64 * 1024;

using Json = nlohmann::ordered_json;

// Whether TEXT is well-formed UTF-8: no overlong form, no surrogate, nothing
// beyond U+10FFFF.
bool IsUtf8(std::string_view text) {
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const size_t n = text.size();
  size_t i = 0;
  while (i < n) {
    const unsigned char c = s[i];
    if (c < 0x80) {
      ++i;
      continue;
    }
    size_t length;
    unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
    if (c >= 0xC2 && c <= 0xDF) {
      length = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
      length = 3;
      if (c == 0xE0) low = 0xA0;
      if (c == 0xED) high = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      length = 4;
      if (c == 0xF0) low = 0x90;
      if (c == 0xF4) high = 0x8F;
    } else {
      return false;
    }
    if (n - i < length || s[i + 1] < low || s[i + 1] > high) return false;
    for (size_t k = 2; k < length; ++k) {
      if ((s[i + k] & 0xC0) != 0x80) return false;
    }
    i += length;
  }
  return true;
}

// TEXT as dump() writes a string: \b and \f in their short forms.
void AppendString(std::string_view text, std::string* out) {
  hitformats::AppendJsonString(text, hitformats::JsonEscapes::kShort, out);
}

template <typename Number>
void AppendNumber(Number number, std::string* out) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof(digits), number).ptr;
  out->append(digits, end);
}

// Appends ELEMENT as dump() writes it (see DumpLine), when it is a text, a
// boolean, a whole number or null. False, with *out as it was, for any other
// value, and for a text that is not UTF-8.
bool AppendScalar(const Json& element, std::string* out) {
  switch (element.type()) {
    case Json::value_t::string: {
      const std::string& text = element.get_ref<const std::string&>();
      if (!IsUtf8(text)) return false;
      AppendString(text, out);
      return true;
    }
    case Json::value_t::boolean:
      out->append(element.get<bool>() ? "true" : "false");
      return true;
    case Json::value_t::null:
      out->append("null");
      return true;
    case Json::value_t::number_integer:
      AppendNumber(element.get<std::int64_t>(), out);
      return true;
    case Json::value_t::number_unsigned:
      AppendNumber(element.get<std::uint64_t>(), out);
      return true;
    default:
      return false;
  }
}

// Appends the array of OPENING's texts followed by ELEMENTS as dump() writes
// it, for the lines the host writes most: arrays of scalars. False, with
// *out as it was, when an element is no scalar (see AppendScalar).
bool AppendFlatArray(std::span<const std::string_view> opening, std::span<const Json> elements,
                     std::string* out) {
  const size_t start = out->size();
  out->push_back('[');
  bool first = true;
  for (const std::string_view text : opening) {
    if (!first) out->push_back(',');
    first = false;
    if (!IsUtf8(text)) {
      out->resize(start);
      return false;
    }
    AppendString(text, out);
  }
  for (const Json& element : elements) {
    if (!first) out->push_back(',');
    first = false;
    if (!AppendScalar(element, out)) {
      out->resize(start);
      return false;
    }
  }
  out->push_back(']');
  return true;
}

bool AppendFlatArray(const Json& value, std::string* out) {
  if (!value.is_array()) return false;
  const auto& elements = value.get_ref<const Json::array_t&>();
  return AppendFlatArray({}, std::span<const Json>(elements.data(), elements.size()), out);
}

bool IsCompletion(const Json& line) {
  if (!line.is_array() || line.empty() || !line.front().is_string()) return false;
  const std::string& word = line.front().get_ref<const std::string&>();
  return word == "done" || word == "error";
}

// The byte (1-based) at which LINE opens more than kDeepestNesting arrays
// and objects at once, outside strings; 0 when it never does.
std::size_t tooDeepAt(std::string_view line) {
  std::size_t depth = 0;
  bool inString = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (inString) {
      if (c == '\\') {
        ++i;  // the escaped character
      } else if (c == '"') {
        inString = false;
      }
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > kDeepestNesting) return i + 1;
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return 0;
}

ParsedLine malformed(std::string error) {
  ParsedLine parsed;
  parsed.kind = LineKind::kMalformed;
  parsed.error = std::move(error);
  return parsed;
}

}  // namespace

ParsedLine ParseLine(std::string_view line) {
  ParsedLine parsed;
  const size_t first = line.find_first_not_of(kBlank);
  if (first == std::string_view::npos || line[first] == '#') return parsed;
  // Refused before parsing: every later step (copying, printing, comparing
  // a value) would follow the nesting down the stack.
  if (const std::size_t at = tooDeepAt(line); at != 0) {
    return malformed("malformed line: nested deeper than " + std::to_string(kDeepestNesting) +
                     " levels at byte " + std::to_string(at));
  }
  try {
    parsed.value = nlohmann::ordered_json::parse(line);
    parsed.kind = LineKind::kValue;
  } catch (const nlohmann::ordered_json::parse_error& e) {
    return malformed("malformed line: not JSON at byte " + std::to_string(e.byte));
  } catch (const nlohmann::ordered_json::out_of_range&) {
    return malformed("malformed line: a number beyond the range of a double");
  } catch (const nlohmann::ordered_json::exception&) {
    return malformed("malformed line: not JSON");
  }
  return parsed;
}

std::string DumpLine(const nlohmann::ordered_json& value) {
  std::string line;
  if (AppendFlatArray(value, &line)) return line;
  return value.dump(-1, ' ', /*ensure_ascii=*/false,
                    nlohmann::ordered_json::error_handler_t::replace);
}

void LineSink::writeEvent(std::string_view name, std::span<const EventArgument> args) {
  nlohmann::ordered_json line = nlohmann::ordered_json::array({"event", name});
  for (const EventArgument& arg : args) line.push_back(ToJson(arg));
  write(line);
}

StreamLineSink::StreamLineSink(std::ostream& out) : out_(out) { block_.resize(kBlock); }

StreamLineSink::~StreamLineSink() { flush(); }

void StreamLineSink::write(const nlohmann::ordered_json& line) {
  buffer_.clear();
  if (!AppendFlatArray(line, &buffer_)) buffer_ = DumpLine(line);
  buffer_.push_back('\n');
  std::memcpy(room(buffer_.size()), buffer_.data(), buffer_.size());
  used_ += buffer_.size();
  if (IsCompletion(line)) flush();
}

void StreamLineSink::writeEvent(std::string_view name, std::span<const EventArgument> args) {
  // The arguments straight from the component's text into the line, byte for
  // byte as the array of their ToJson would be written: UTF-16 made UTF-8 is
  // always well formed, so no text falls back to dump()'s replacements.
  // The most the line can take: its start, each argument with its comma,
  // its end.
  size_t most = nameJson_.size() + name.size() * 6 + 16;
  for (const EventArgument& arg : args) {
    if (arg.kind == EventArgument::Kind::kReal) {  // as dump() writes a double
      return LineSink::writeEvent(name, args);
    }
    most += arg.kind == EventArgument::Kind::kText ? hitformats::JsonStringRoom(arg.text.size()) + 1
                                                   : 16;
  }
  if (name != name_ || nameJson_.empty()) {
    name_ = name;
    nameJson_ = "[\"event\",";
    AppendString(name, &nameJson_);
  }
  char* const start = room(most);
  char* at = start;
  std::memcpy(at, nameJson_.data(), nameJson_.size());
  at += nameJson_.size();
  const auto put = [&at](std::string_view text) {
    std::memcpy(at, text.data(), text.size());
    at += text.size();
  };
  for (size_t place = 0; place < args.size(); ++place) {
    const EventArgument& arg = args[place];
    *at++ = ',';
    switch (arg.kind) {
      case EventArgument::Kind::kText:
        at = writeText(place, arg.text, at);
        break;
      case EventArgument::Kind::kBoolean:
        put(arg.boolean ? "true" : "false");
        break;
      case EventArgument::Kind::kInteger:
        at = std::to_chars(at, at + 16, arg.integer).ptr;
        break;
      case EventArgument::Kind::kNull:
      case EventArgument::Kind::kReal:  // not here: written by the library above
        put("null");
        break;
    }
  }
  put("]\n");
  used_ += static_cast<size_t>(at - start);
}

void StreamLineSink::flush() {
  writeBlock();
  out_.flush();
}

char* StreamLineSink::writeText(size_t place, std::u16string_view text, char* at) {
  // At most this many texts of at most this length are kept for a place.
  constexpr size_t kKeptTexts = 64, kKeptLength = 64;
  if (place >= places_.size()) places_.resize(place + 1);
  PlaceTexts& texts = places_[place];
  if (texts.kept) {
    // The fields' texts come in the same order record after record: the
    // search begins where the text after the last one found stands.
    const size_t count = texts.known.size();
    for (size_t step = 0; step < count; ++step) {
      const size_t index = (texts.next + step) % count;
      const KnownText& known = texts.known[index];
      if (known.text == text) {
        ++texts.found;
        texts.next = index + 1;
        std::memcpy(at, known.json.data(), known.json.size());
        return at + known.json.size();
      }
    }
    if (++texts.missed > 1000 && texts.missed > texts.found) {
      texts.kept = false;
      texts.known = {};
    }
  }
  char* const end = hitformats::WriteJsonString(text, hitformats::JsonEscapes::kShort, at);
  if (texts.kept && texts.known.size() < kKeptTexts && text.size() <= kKeptLength) {
    texts.known.push_back({std::u16string(text), std::string(at, end)});
  }
  return end;
}

char* StreamLineSink::room(size_t bytes) {
  if (block_.size() - used_ < bytes) {
    writeBlock();
    if (block_.size() < bytes) block_.resize(bytes);
  }
  return block_.data() + used_;
}

void StreamLineSink::writeBlock() {
  if (used_ > 0) out_.write(block_.data(), static_cast<std::streamsize>(used_));
  used_ = 0;
}

}  // namespace pavex::host
