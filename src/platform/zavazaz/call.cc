#include "call.h"

#include "narrow_text.h"

namespace zavazaz {

bool Call::fail(std::string_view reason, Failure failure) const {
  if (ConnectionEntry* entry = connection()) {
    entry->lastError = narrowFromUtf8(reason);
    entry->lastFailure = failure;
  }
  return false;
}

}  // namespace zavazaz
