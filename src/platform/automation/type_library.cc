/*
 * Finds members of an interface description by id or by name, in linear searches that stop at the
 * first match.
 */
#include "pavex/automation/type_library.h"

#include <cassert>

#include "pavex/text/text.h"

namespace pavex::automation {

namespace {

// Automation names compare without regard to case.
bool sameName(std::u16string_view a, std::u16string_view b) {
  // Comparing the lengths first spares both conversions when they differ.
  return a.size() == b.size() && text::toUpper(a) == text::toUpper(b);
}

}  // namespace

// The pointer leads into the description and is valid as long as its members are; null means that
// no member has this id.
const MemberDescription* findMember(const InterfaceDescription& interface, DISPID id) {
  for (const MemberDescription& member : interface.members) {
    if (member.id == id) return &member;
  }
  return nullptr;
}

HRESULT idsOfNames(const InterfaceDescription& interface, const std::u16string_view* names,
                   unsigned count, DISPID* ids) {
  if (count == 0) return E_INVALIDARG;
  if (!names || !ids) return E_POINTER;
  // Filled before the search, so that every slot is defined even when the member is not found.
  for (unsigned i = 0; i < count; ++i) ids[i] = DISPID_UNKNOWN;
  const MemberDescription* found = nullptr;
  for (const MemberDescription& member : interface.members) {
    if (sameName(member.name, names[0])) {
      found = &member;
      break;
    }
  }
  if (!found) return DISP_E_UNKNOWNNAME;
  ids[0] = found->id;
  HRESULT hr = S_OK;
  for (unsigned i = 1; i < count; ++i) {
    for (std::size_t position = 0; position < found->parameters.size(); ++position) {
      if (sameName(found->parameters[position].name, names[i])) {
        ids[i] = static_cast<DISPID>(position);
        break;
      }
    }
    // An unknown parameter fails the call but does not end the loop, so later names still get
    // their positions.
    if (ids[i] == DISPID_UNKNOWN) hr = DISP_E_UNKNOWNNAME;
  }
  return hr;
}

}  // namespace pavex::automation
