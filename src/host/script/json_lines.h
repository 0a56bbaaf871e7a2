// The two ends of the scripted host: command lines read from a script, and
// the JSON Lines it prints.
#pragma once

#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/client/component_client.h"

namespace pavex::host {

enum class LineKind {
  kSkip,       // blank, or a comment (first non-blank character '#')
  kValue,      // one JSON value, in `value`
  kMalformed,  // not one JSON value; `error` says where it stops being one
};

struct ParsedLine {
  LineKind kind = LineKind::kSkip;
  nlohmann::ordered_json value;
  std::string error;
};

// Arrays and objects nested deeper than this in one line are refused: no
// command needs more than a few levels.
inline constexpr std::size_t kDeepestNesting = 100;

// Reads one line of a script (without its line end; a trailing '\r' is
// taken as blank). Never throws: a line that is not one JSON value, nests
// deeper than kDeepestNesting or holds a number beyond the range of a
// double is kMalformed.
ParsedLine ParseLine(std::string_view line);

// VALUE as one line of UTF-8 text, without its line end: non-ASCII
// characters as they are, never escaped; bytes of a string that are not
// UTF-8 become U+FFFD.
std::string DumpLine(const nlohmann::ordered_json& value);

// Where the lines of a run go. write() never throws.
class LineSink {
 public:
  virtual ~LineSink() = default;
  virtual void write(const nlohmann::ordered_json& line) = 0;
  // The line ["event", NAME, ARGS...], each argument as ToJson makes it, as
  // write() of that array writes it. This one makes the array; a sink may
  // write it without.
  virtual void writeEvent(std::string_view name, std::span<const EventArgument> args);
  // Writes out the lines a sink gathers, before a diagnostic on standard
  // error, so that both keep their order.
  virtual void flush() {}
};

// Writes the lines to a stream: gathered in blocks of 64 KiB, written out
// and flushed at each command's last line (["done", ...] or ["error", ...]),
// so that a command's lines are out before the next command is read, and
// the lines of one command (its events, say) go out in few writes. The rest
// is written out when the sink ends. The host's diagnostics on standard
// error call flush() first, so that they keep their place among the lines.
class StreamLineSink final : public LineSink {
 public:
  explicit StreamLineSink(std::ostream& out);
  ~StreamLineSink() override;
  StreamLineSink(const StreamLineSink&) = delete;
  StreamLineSink& operator=(const StreamLineSink&) = delete;

  void write(const nlohmann::ordered_json& line) override;
  void writeEvent(std::string_view name, std::span<const EventArgument> args) override;
  void flush() override;

 private:
  // Room for BYTES more at the end of the block, writing out what it holds
  // first when they do not fit.
  char* room(size_t bytes);
  void writeBlock();

  // The JSON of the texts events had at one place of their arguments: the
  // few names and descriptions of the fields come again value after value.
  // A place whose texts rarely come again (the values) stops being kept.
  struct KnownText {
    std::u16string text;
    std::string json;
  };
  struct PlaceTexts {
    std::vector<KnownText> known;
    size_t next = 0;  // where the text after the last one found stands
    int found = 0, missed = 0;
    bool kept = true;
  };
  // Writes the JSON of the text argument at PLACE at AT, which has room for
  // hitformats::JsonStringRoom(text.size()) bytes; returns the end.
  char* writeText(size_t place, std::u16string_view text, char* at);

  std::ostream& out_;
  std::string block_;  // the lines gathered, its first used_ bytes
  size_t used_ = 0;
  std::string buffer_;  // a line made from JSON
  std::vector<PlaceTexts> places_;
  std::string name_, nameJson_;  // the last event's name, and the line's start with it
};

}  // namespace pavex::host
