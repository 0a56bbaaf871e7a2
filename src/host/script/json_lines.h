// The two ends of the scripted host: command lines read from a script, and
// the JSON Lines it prints.
#pragma once

#include <cstdint>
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

  // The start of an event's line through the comma before its last
  // argument, as written for the same name and the same arguments before
  // the last: SearchInfo's lines repeat the few fields' names and
  // descriptions value after value. Events whose starts rarely come again
  // stop being kept.
  struct LeadArgument {
    EventArgument::Kind kind = EventArgument::Kind::kNull;
    bool boolean = false;
    std::int32_t integer = 0;
    size_t offset = 0, size = 0;  // a text's place in its lead's `texts`
  };
  struct KnownLead {
    std::string name;
    size_t argCount = 0;             // of the event, its last included
    std::vector<LeadArgument> args;  // all but the last
    std::u16string texts;            // the arguments' texts one after another
    std::string json;
    bool matches(std::string_view name, std::span<const EventArgument> args) const;
  };
  // The known lead of the event NAME with ARGS, or nullptr.
  const KnownLead* findLead(std::string_view name, std::span<const EventArgument> args);
  // Keeps JSON, just written at the block's end, as the lead of the event
  // NAME with ARGS.
  void keepLead(std::string_view name, std::span<const EventArgument> args, std::string_view json);
  // Writes ARG at AT, which has room for it; returns the end.
  static char* writeArgument(const EventArgument& arg, char* at);

  std::ostream& out_;
  std::string block_;  // the lines gathered, its first used_ bytes
  size_t used_ = 0;
  std::string buffer_;  // a line made from JSON
  std::vector<KnownLead> leads_;
  size_t nextLead_ = 0;  // where the lead after the last one found stands
  int leadsFound_ = 0, leadsMissed_ = 0;
  bool keepingLeads_ = true;
};

}  // namespace pavex::host
