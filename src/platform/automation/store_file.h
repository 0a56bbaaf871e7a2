// Reading and changing the file of the registration store (its location:
// registryPath() in registration_store.h).
#pragma once

#include <functional>

#include "pavex/automation/hresult.h"
#include "registry_document.h"

namespace pavex::automation {

// The store as it is now; a missing file is an empty store.
// REGDB_E_READREGDB when the file cannot be read or parsed.
[[nodiscard]] HRESULT readStore(RegistryDocument* document);

// Reads the store, lets `change` edit it, and writes the result back unless
// `change` fails or returns S_FALSE (nothing changed); returns what `change`
// returned, or the failure to read (REGDB_E_READREGDB) or write
// (REGDB_E_WRITEREGDB). Writers take turns through a lock file beside the
// store; the new text replaces the old one by a rename, at once.
[[nodiscard]] HRESULT updateStore(const std::function<HRESULT(RegistryDocument*)>& change);

}  // namespace pavex::automation
