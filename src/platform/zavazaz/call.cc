#include "call.h"

#include "narrow_text.h"

namespace zavazaz {

bool Call::fail(std::string_view reason) const {
  if (ConnectionEntry* entry = connection()) entry->lastError = narrowFromUtf8(reason);
  return false;
}

}  // namespace zavazaz
