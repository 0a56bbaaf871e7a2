/*
 * Answers questions about an object's class from a ClassDescription: its type information, and the
 * id of its default event interface.
 */
#include "pavex/automation/class_info.h"

namespace pavex::automation {

HRESULT provideClassInfo(const ClassDescription& coclass, ITypeInfo** typeInfo) {
  if (!typeInfo) return E_POINTER;
  *typeInfo = makeTypeInfo(coclass).detach();
  return *typeInfo ? S_OK : E_OUTOFMEMORY;
}

HRESULT provideGuid(const ClassDescription& coclass, std::uint32_t kind, GUID* guid) {
  if (!guid) return E_POINTER;
  *guid = GUID_NULL;
  // The result is already GUID_NULL when the request is refused.
  if (kind != GUIDKIND_DEFAULT_SOURCE_DISP_IID || !coclass.defaultSource) return E_INVALIDARG;
  *guid = coclass.defaultSource->iid;
  return S_OK;
}

}  // namespace pavex::automation
