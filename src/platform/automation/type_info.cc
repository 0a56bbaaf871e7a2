// Type descriptions over the static descriptions of a type library.
#include "pavex/automation/type_info.h"

#include "pavex/automation/com_object.h"

namespace pavex::automation {

namespace {

// Either output may be null, so a caller can ask for the name alone.
void setDocumentation(std::u16string_view name, std::u16string_view help, std::u16string* nameOut,
                      std::u16string* helpOut) {
  if (nameOut) *nameOut = name;
  if (helpOut) *helpOut = help;
}

// Answers every query from the description it refers to. It keeps a reference and no copy, so the
// description must outlive the object.
class InterfaceTypeInfo final : public ComObject<ITypeInfo> {
 public:
  explicit InterfaceTypeInfo(const InterfaceDescription& interface) : interface_(interface) {}

  HRESULT GetTypeAttr(TypeAttr* attr) override {
    if (!attr) return E_POINTER;
    *attr = TypeAttr{interface_.iid, TypeKind::kInterface, interface_.kind, interface_.flags,
                     static_cast<std::uint16_t>(interface_.members.size())};
    return S_OK;
  }
  // The result points into the description, so there is nothing to free. With the six members of
  // the test greeter, indexes 0 to 5 succeed, and 6 sets the pointer to null and reports
  // TYPE_E_ELEMENTNOTFOUND.
  HRESULT GetFuncDesc(unsigned index, const MemberDescription** member) override {
    if (!member) return E_POINTER;
    *member = index < interface_.members.size() ? &interface_.members[index] : nullptr;
    return *member ? S_OK : TYPE_E_ELEMENTNOTFOUND;
  }
  // An interface description leads to no further types, so both kinds of request end the same way,
  // with the output cleared.
  HRESULT GetImplementedType(ImplementedType, ITypeInfo** typeInfo) override {
    if (!typeInfo) return E_POINTER;
    *typeInfo = nullptr;
    return TYPE_E_ELEMENTNOTFOUND;
  }
  HRESULT GetIDsOfNames(const std::u16string_view* names, unsigned count, DISPID* ids) override {
    return idsOfNames(interface_, names, count, ids);
  }
  HRESULT GetDocumentation(DISPID id, std::u16string* name, std::u16string* help) override {
    // MEMBERID_NIL stands for the interface itself rather than one of its members.
    if (id == MEMBERID_NIL) {
      setDocumentation(interface_.name, interface_.helpString, name, help);
      return S_OK;
    }
    const MemberDescription* member = findMember(interface_, id);
    // Name and help keep their previous contents when the id is unknown.
    if (!member) return TYPE_E_ELEMENTNOTFOUND;
    setDocumentation(member->name, member->helpString, name, help);
    return S_OK;
  }

 private:
  const InterfaceDescription& interface_;
};

// Describes a class, which has no members of its own here: member queries fail, and callers reach
// the members through GetImplementedType.
class ClassTypeInfo final : public ComObject<ITypeInfo> {
 public:
  explicit ClassTypeInfo(const ClassDescription& coclass) : class_(coclass) {}

  // Only the id and the kind are given; the interface fields keep the defaults of TypeAttr.
  HRESULT GetTypeAttr(TypeAttr* attr) override {
    if (!attr) return E_POINTER;
    *attr = TypeAttr{class_.clsid, TypeKind::kCoClass};
    return S_OK;
  }
  HRESULT GetFuncDesc(unsigned, const MemberDescription** member) override {
    if (!member) return E_POINTER;
    *member = nullptr;
    return TYPE_E_ELEMENTNOTFOUND;
  }
  HRESULT GetImplementedType(ImplementedType which, ITypeInfo** typeInfo) override {
    if (!typeInfo) return E_POINTER;
    *typeInfo = nullptr;
    const InterfaceDescription* interface =
        which == ImplementedType::kDefault ? class_.defaultInterface : class_.defaultSource;
    // A null pointer in the description means that the class has no interface of this kind, for
    // example no events.
    if (!interface) return TYPE_E_ELEMENTNOTFOUND;
    *typeInfo = makeTypeInfo(*interface).detach();
    // detach() hands the reference over to the caller. A null pointer at this point means that the
    // object could not be created.
    return *typeInfo ? S_OK : E_OUTOFMEMORY;
  }
  // The names are not looked at. Each id is still set to DISPID_UNKNOWN, so the caller does not
  // read leftovers. A count of 0 also gives DISP_E_UNKNOWNNAME, where idsOfNames gives
  // E_INVALIDARG.
  HRESULT GetIDsOfNames(const std::u16string_view*, unsigned count, DISPID* ids) override {
    if (!ids) return E_POINTER;
    for (unsigned i = 0; i < count; ++i) ids[i] = DISPID_UNKNOWN;
    return DISP_E_UNKNOWNNAME;
  }
  HRESULT GetDocumentation(DISPID id, std::u16string* name, std::u16string* help) override {
    if (id != MEMBERID_NIL) return TYPE_E_ELEMENTNOTFOUND;
    setDocumentation(class_.name, class_.helpString, name, help);
    return S_OK;
  }

 private:
  const ClassDescription& class_;
};

}  // namespace

// The new object refers to the description passed in, so do not pass a temporary. The same holds
// for the overload for classes.
ComPtr<ITypeInfo> makeTypeInfo(const InterfaceDescription& interface) {
  return makeObject<InterfaceTypeInfo>(interface);
}

ComPtr<ITypeInfo> makeTypeInfo(const ClassDescription& coclass) {
  return makeObject<ClassTypeInfo>(coclass);
}

}  // namespace pavex::automation
