// GUID: the 128-bit identifier of a class, an interface or a type library.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "pavex/automation/export.h"
#include "pavex/automation/hresult.h"

namespace pavex::automation {

struct GUID {
  std::uint32_t data1 = 0;
  std::uint16_t data2 = 0;
  std::uint16_t data3 = 0;
  std::array<std::uint8_t, 8> data4{};

  friend constexpr bool operator==(const GUID&, const GUID&) = default;
};

using IID = GUID;
using CLSID = GUID;

inline constexpr GUID GUID_NULL{};

// Reads the registry form "{xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}" (hex digits
// in either case, braces required, nothing around it). On failure returns
// CO_E_CLASSSTRING and leaves *guid untouched.
[[nodiscard]] PAVEX_AUTOMATION_API HRESULT parseGuid(std::u16string_view text, GUID* guid);
[[nodiscard]] PAVEX_AUTOMATION_API HRESULT parseGuid(std::string_view text, GUID* guid);

// The registry form, upper-case hex digits, 38 characters.
PAVEX_AUTOMATION_API std::string formatGuid(const GUID& guid);
PAVEX_AUTOMATION_API std::u16string formatGuidU16(const GUID& guid);

}  // namespace pavex::automation
