// The result of an operation that can fail, the error type of every layer
// above the platform's C library: the user-interface model, the database
// access, the field configuration, the search and the component.
#pragma once

#include <string>
#include <utility>

namespace pavex {

// What went wrong, with the run-time error numbers a form's code knows them by.
enum class ErrorCode : int {
  kNone = 0,
  kInvalidArgument = 5,       // invalid procedure call or argument
  kObjectNotLoaded = 340,     // control array element does not exist
  kAlreadyLoaded = 360,       // object already loaded
  kIndexOutOfBounds = 35600,  // index out of bounds
  kKeyNotUnique = 35602,      // key is not unique in collection
  kElementNotFound = 35601,   // element not found
  kInvalidOperation = 400,    // e.g. showing a form modally that already is
};

class [[nodiscard]] Status {
 public:
  Status() = default;
  static Status ok() { return Status(); }
  static Status error(ErrorCode code, std::string message) {
    return Status(code, std::move(message));
  }

  bool isOk() const { return code_ == ErrorCode::kNone; }
  ErrorCode code() const { return code_; }
  const std::string& message() const { return message_; }

 private:
  Status(ErrorCode code, std::string message) : code_(code), message_(std::move(message)) {}
  ErrorCode code_ = ErrorCode::kNone;
  std::string message_;
};

}  // namespace pavex
