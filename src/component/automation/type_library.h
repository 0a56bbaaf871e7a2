// The type library "Pavex" 1.1: the class TeskCLS_VornSearch, its dual
// interface and its event interface, as static descriptions.
#pragma once

#include "pavex/automation/type_library.h"

namespace pavex::component {

extern const automation::InterfaceDescription kVornSearchInterface;
extern const automation::InterfaceDescription kVornSearchEventInterface;
extern const automation::ClassDescription kVornSearchClass;
extern const automation::TypeLibraryDescription kPavexTypeLibrary;

}  // namespace pavex::component
