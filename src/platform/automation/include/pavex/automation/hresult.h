// Automation status codes: the 32-bit HRESULT of every call of this layer,
// with the values they have on Windows so that a code reads the same in a
// log or a search engine.
#pragma once

#include <cstdint>
#include <string>

#include "pavex/automation/export.h"

namespace pavex::automation {

using HRESULT = std::int32_t;

constexpr bool SUCCEEDED(HRESULT hr) { return hr >= 0; }
constexpr bool FAILED(HRESULT hr) { return hr < 0; }

// The bit pattern of a failure code, as Windows headers write it.
constexpr HRESULT hresultFromBits(std::uint32_t bits) { return static_cast<HRESULT>(bits); }

inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT S_FALSE = 1;

inline constexpr HRESULT E_NOTIMPL = hresultFromBits(0x80004001);
inline constexpr HRESULT E_NOINTERFACE = hresultFromBits(0x80004002);
inline constexpr HRESULT E_POINTER = hresultFromBits(0x80004003);
inline constexpr HRESULT E_FAIL = hresultFromBits(0x80004005);
inline constexpr HRESULT E_UNEXPECTED = hresultFromBits(0x8000FFFF);
inline constexpr HRESULT E_OUTOFMEMORY = hresultFromBits(0x8007000E);
inline constexpr HRESULT E_INVALIDARG = hresultFromBits(0x80070057);
// The process (or the system) has no file descriptor left to open a file.
inline constexpr HRESULT E_TOO_MANY_OPEN_FILES = hresultFromBits(0x80070004);

inline constexpr HRESULT CLASS_E_NOAGGREGATION = hresultFromBits(0x80040110);
inline constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = hresultFromBits(0x80040111);
inline constexpr HRESULT REGDB_E_READREGDB = hresultFromBits(0x80040150);
inline constexpr HRESULT REGDB_E_WRITEREGDB = hresultFromBits(0x80040151);
inline constexpr HRESULT REGDB_E_CLASSNOTREG = hresultFromBits(0x80040154);
inline constexpr HRESULT CO_E_CLASSSTRING = hresultFromBits(0x800401F3);
inline constexpr HRESULT CO_E_DLLNOTFOUND = hresultFromBits(0x800401F8);
inline constexpr HRESULT CO_E_ERRORINDLL = hresultFromBits(0x800401F9);

inline constexpr HRESULT DISP_E_MEMBERNOTFOUND = hresultFromBits(0x80020003);
inline constexpr HRESULT DISP_E_TYPEMISMATCH = hresultFromBits(0x80020005);
inline constexpr HRESULT DISP_E_UNKNOWNNAME = hresultFromBits(0x80020006);
inline constexpr HRESULT DISP_E_NONAMEDARGS = hresultFromBits(0x80020007);
inline constexpr HRESULT DISP_E_BADVARTYPE = hresultFromBits(0x80020008);
inline constexpr HRESULT DISP_E_EXCEPTION = hresultFromBits(0x80020009);
inline constexpr HRESULT DISP_E_OVERFLOW = hresultFromBits(0x8002000A);
inline constexpr HRESULT DISP_E_BADINDEX = hresultFromBits(0x8002000B);
inline constexpr HRESULT DISP_E_BADPARAMCOUNT = hresultFromBits(0x8002000E);
inline constexpr HRESULT DISP_E_PARAMNOTOPTIONAL = hresultFromBits(0x8002000F);
inline constexpr HRESULT TYPE_E_ELEMENTNOTFOUND = hresultFromBits(0x8002802B);

inline constexpr HRESULT CONNECT_E_NOCONNECTION = hresultFromBits(0x80040200);
inline constexpr HRESULT CONNECT_E_ADVISELIMIT = hresultFromBits(0x80040201);
inline constexpr HRESULT CONNECT_E_CANNOTCONNECT = hresultFromBits(0x80040202);

inline constexpr HRESULT RPC_E_WRONG_THREAD = hresultFromBits(0x8001010E);

// The code as a person reads it: the English system message for the codes
// above ("Class not in the registration store"), else "Error 0x80004005"-style hex text.
PAVEX_AUTOMATION_API std::string hresultMessage(HRESULT hr);

}  // namespace pavex::automation
