// The outcome of a call inside the library: success, or a failure with the
// reason as UTF-8 text. The C interface turns it into a result and the text
// of zvz_LastError.
#pragma once

#include <string>
#include <utility>

namespace zavazaz {

class [[nodiscard]] Status {
 public:
  static Status ok() { return Status(); }
  static Status error(std::string message) { return Status(std::move(message)); }

  bool isOk() const { return !failed_; }
  // REQUIRES: !isOk(). The reason, never empty.
  const std::string& message() const { return message_; }

 private:
  Status() = default;
  explicit Status(std::string message)
      : failed_(true), message_(message.empty() ? "failure" : std::move(message)) {}

  bool failed_ = false;
  std::string message_;
};

}  // namespace zavazaz
