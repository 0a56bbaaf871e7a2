// Keeps exceptions (only running out of memory can throw) inside the library.
#pragma once

#include <new>

#include "pavex/automation/hresult.h"

namespace pavex::automation {

// Runs BODY, which returns an HRESULT; E_OUTOFMEMORY when memory runs out,
// E_UNEXPECTED for any other exception.
template <typename Body>
HRESULT guarded(Body&& body) noexcept {
  try {
    return body();
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

}  // namespace pavex::automation
