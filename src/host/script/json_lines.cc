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
  size_t most = name.size() * 6 + 16;
  for (const EventArgument& arg : args) {
    if (arg.kind == EventArgument::Kind::kReal) {  // as dump() writes a double
      return LineSink::writeEvent(name, args);
    }
    most += arg.kind == EventArgument::Kind::kText ? hitformats::JsonStringRoom(arg.text.size()) + 1
                                                   : 16;
  }
  const std::span<const EventArgument> leading = args.first(args.empty() ? 0 : args.size() - 1);
  char* const start = room(most);
  char* at = start;
  const auto put = [&at](std::string_view text) {
    std::memcpy(at, text.data(), text.size());
    at += text.size();
  };
  if (const KnownLead* lead = findLead(name, args)) {
    put(lead->json);
  } else {
    buffer_ = "[\"event\",";
    AppendString(name, &buffer_);
    put(buffer_);
    for (const EventArgument& arg : leading) {
      *at++ = ',';
      at = writeArgument(arg, at);
    }
    if (!args.empty()) *at++ = ',';
    keepLead(name, args, std::string_view(start, static_cast<size_t>(at - start)));
  }
  if (!args.empty()) at = writeArgument(args.back(), at);
  put("]\n");
  used_ += static_cast<size_t>(at - start);
}

void StreamLineSink::flush() {
  writeBlock();
  out_.flush();
}

char* StreamLineSink::writeArgument(const EventArgument& arg, char* at) {
  switch (arg.kind) {
    case EventArgument::Kind::kText:
      return hitformats::WriteJsonString(arg.text, hitformats::JsonEscapes::kShort, at);
    case EventArgument::Kind::kBoolean:
      if (arg.boolean) {
        std::memcpy(at, "true", 4);
        return at + 4;
      }
      std::memcpy(at, "false", 5);
      return at + 5;
    case EventArgument::Kind::kInteger:
      return std::to_chars(at, at + 16, arg.integer).ptr;
    case EventArgument::Kind::kNull:
    case EventArgument::Kind::kReal:  // not here: written by the library above
      break;
  }
  std::memcpy(at, "null", 4);
  return at + 4;
}

namespace {

// Whether the SIZE bytes at A and at B are the same: a word at a time, the
// names and the fields' texts being short.
bool SameBytes(const void* a, const void* b, size_t size) {
  const auto* x = static_cast<const unsigned char*>(a);
  const auto* y = static_cast<const unsigned char*>(b);
  const auto differ = [x, y]<typename Word>(size_t at, Word) {
    Word u, v;
    std::memcpy(&u, x + at, sizeof u);
    std::memcpy(&v, y + at, sizeof v);
    return u != v;
  };
  if (size >= 8) {
    for (size_t at = 0; at + 8 < size; at += 8) {
      if (differ(at, std::uint64_t())) return false;
    }
    return !differ(size - 8, std::uint64_t());  // the last eight, which may overlap
  }
  if (size >= 4) return !differ(0, std::uint32_t()) && !differ(size - 4, std::uint32_t());
  for (size_t at = 0; at < size; ++at) {
    if (x[at] != y[at]) return false;
  }
  return true;
}

}  // namespace

bool StreamLineSink::KnownLead::matches(std::string_view eventName,
                                        std::span<const EventArgument> eventArgs) const {
  // The last argument is not in the lead, but whether there is one is: the
  // lead then ends in the comma before it.
  if (eventArgs.size() != argCount || eventName.size() != name.size() ||
      !SameBytes(eventName.data(), name.data(), name.size())) {
    return false;
  }
  for (size_t i = 0; i < args.size(); ++i) {  // those before the last
    const LeadArgument& known = args[i];
    const EventArgument& arg = eventArgs[i];
    if (arg.kind != known.kind) return false;
    switch (arg.kind) {
      case EventArgument::Kind::kText:
        if (arg.text.size() != known.size ||
            !SameBytes(arg.text.data(), texts.data() + known.offset,
                       known.size * sizeof(char16_t))) {
          return false;
        }
        break;
      case EventArgument::Kind::kBoolean:
        if (arg.boolean != known.boolean) return false;
        break;
      case EventArgument::Kind::kInteger:
        if (arg.integer != known.integer) return false;
        break;
      case EventArgument::Kind::kNull:
      case EventArgument::Kind::kReal:
        break;
    }
  }
  return true;
}

const StreamLineSink::KnownLead* StreamLineSink::findLead(std::string_view name,
                                                          std::span<const EventArgument> args) {
  if (!keepingLeads_) return nullptr;
  // The fields' leads come in the same order record after record: the search
  // begins where the lead after the last one found stands.
  const size_t count = leads_.size();
  size_t index = nextLead_;
  for (size_t step = 0; step < count; ++step, ++index) {
    if (index >= count) index = 0;
    if (leads_[index].matches(name, args)) {
      ++leadsFound_;
      nextLead_ = index + 1;
      return &leads_[index];
    }
  }
  if (++leadsMissed_ > 1000 && leadsMissed_ > leadsFound_) {
    keepingLeads_ = false;
    leads_ = {};
  }
  return nullptr;
}

void StreamLineSink::keepLead(std::string_view name, std::span<const EventArgument> args,
                              std::string_view json) {
  // At most this many leads of at most this length are kept.
  constexpr size_t kKeptLeads = 64, kKeptLength = 256;
  if (!keepingLeads_ || leads_.size() >= kKeptLeads || json.size() > kKeptLength) return;
  KnownLead lead;
  lead.name = name;
  lead.argCount = args.size();
  for (const EventArgument& arg : args.first(args.empty() ? 0 : args.size() - 1)) {
    LeadArgument& known = lead.args.emplace_back();
    known.kind = arg.kind;
    known.boolean = arg.boolean;
    known.integer = arg.integer;
    if (arg.kind == EventArgument::Kind::kText) {
      known.offset = lead.texts.size();
      known.size = arg.text.size();
      lead.texts.append(arg.text);
    }
  }
  lead.json = json;
  leads_.push_back(std::move(lead));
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
