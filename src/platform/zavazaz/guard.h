// Keeps exceptions (only running out of memory can throw) inside the library.
#pragma once

#include <type_traits>

namespace zavazaz {

// Runs BODY; gives FAILURE when it throws.
template <typename Result, typename Body>
Result guarded(Result failure, Body&& body) noexcept {
  try {
    return body();
  } catch (...) {
    return failure;
  }
}

// Runs BODY, whose exceptions are dropped.
template <typename Body>
void guarded(Body&& body) noexcept {
  try {
    body();
  } catch (...) {
  }
}

}  // namespace zavazaz
