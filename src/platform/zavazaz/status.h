// The outcome of a call inside the library: success, or a failure with the
// reason as UTF-8 text. The C interface turns it into a result, the text of
// zvz_LastError and the kind of zvz_LastFailure.
#pragma once

#include <string>
#include <utility>

namespace zavazaz {

// What a failure means for the connection it happened on.
enum class Failure {
  kFailed,          // the call failed; the connection is still usable
  kConnectionLost,  // the connection to the database is gone
  kConflict,        // another transaction at the same time stood in the way
                    // (a deadlock, a serialization failure, a lock held too
                    // long); running the whole transaction again may succeed
};

class [[nodiscard]] Status {
 public:
  static Status ok() { return Status(); }
  static Status error(std::string message) { return Status(std::move(message), Failure::kFailed); }
  static Status connectionLost(std::string message) {
    return Status(std::move(message), Failure::kConnectionLost);
  }
  static Status conflict(std::string message) {
    return Status(std::move(message), Failure::kConflict);
  }

  bool isOk() const { return !failed_; }
  // REQUIRES: !isOk(). The reason, never empty.
  const std::string& message() const { return message_; }
  // REQUIRES: !isOk().
  Failure failure() const { return failure_; }

 private:
  Status() = default;
  Status(std::string message, Failure failure)
      : failed_(true),
        failure_(failure),
        message_(message.empty() ? "failure" : std::move(message)) {}

  bool failed_ = false;
  Failure failure_ = Failure::kFailed;
  std::string message_;
};

}  // namespace zavazaz
