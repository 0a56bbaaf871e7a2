/*
 * Turns an HRESULT into English text for people to read. A fixed table is searched for the code,
 * and a code it lacks is rendered as a hexadecimal number instead, so the result is never empty.
 * The table is constant and nothing else is shared between calls.
 */
#include "pavex/automation/hresult.h"

#include <cstdio>

namespace pavex::automation {

namespace {

struct Message {
  HRESULT code;
  const char* text;
};

// The order matters only if a code is listed twice, when the first entry wins. Being constexpr,
// the table is ready even for calls made during static initialisation.
constexpr Message kMessages[] = {
    {S_OK, "The operation completed successfully"},
    {S_FALSE, "The operation completed with a false result"},
    {E_NOTIMPL, "Not implemented"},
    {E_NOINTERFACE, "No such interface supported"},
    {E_POINTER, "Invalid pointer"},
    {E_FAIL, "Unspecified error"},
    {E_UNEXPECTED, "Catastrophic failure"},
    {E_OUTOFMEMORY, "Not enough memory"},
    {E_INVALIDARG, "The parameter is incorrect"},
    {E_TOO_MANY_OPEN_FILES, "Too many open files"},
    {CLASS_E_NOAGGREGATION, "Class does not support aggregation"},
    {CLASS_E_CLASSNOTAVAILABLE, "ClassFactory cannot supply requested class"},
    {REGDB_E_READREGDB, "The registration store cannot be read"},
    {REGDB_E_WRITEREGDB, "The registration store cannot be written"},
    {REGDB_E_CLASSNOTREG, "Class not in the registration store"},
    {CO_E_CLASSSTRING, "Invalid class string"},
    {CO_E_DLLNOTFOUND,
     "The shared library that the registration store names for the class cannot be loaded"},
    {CO_E_ERRORINDLL, "The shared library lacks the entry points of a component library"},
    {DISP_E_MEMBERNOTFOUND, "Member not found"},
    {DISP_E_TYPEMISMATCH, "Type mismatch"},
    {DISP_E_UNKNOWNNAME, "Unknown name"},
    {DISP_E_NONAMEDARGS, "Does not support named arguments"},
    {DISP_E_BADVARTYPE, "Bad variable type"},
    {DISP_E_EXCEPTION, "Exception occurred"},
    {DISP_E_OVERFLOW, "Out of present range"},
    {DISP_E_BADINDEX, "Invalid index"},
    {DISP_E_BADPARAMCOUNT, "Invalid number of parameters"},
    {DISP_E_PARAMNOTOPTIONAL, "Parameter not optional"},
    {TYPE_E_ELEMENTNOTFOUND, "Element not found"},
    {CONNECT_E_NOCONNECTION, "The connection does not exist"},
    {CONNECT_E_ADVISELIMIT, "No more connections can be made"},
    {CONNECT_E_CANNOTCONNECT, "The sink cannot take the outgoing interface"},
    {RPC_E_WRONG_THREAD,
     "The application called an interface that was marshalled for a different thread"},
};

}  // namespace

std::string hresultMessage(HRESULT hr) {
  for (const Message& message : kMessages) {
    // The returned string is a copy that the caller owns.
    if (message.code == hr) return message.text;
  }
  // The longest result is 8 characters of prefix, 8 digits and the terminator, 17 in all.
  char text[32];
  // %X takes an unsigned argument, hence the cast; a code of 2 gives "Error 0x00000002".
  std::snprintf(text, sizeof text, "Error 0x%08X", static_cast<unsigned>(hr));
  return text;
}

}  // namespace pavex::automation
