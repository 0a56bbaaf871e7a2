// Symbol visibility (the project's default is hidden).
#pragma once

// The API of the automation layer library.
#define PAVEX_AUTOMATION_API __attribute__((visibility("default")))

// For the four exports of a server library (DllGetClassObject,
// DllCanUnloadNow, DllRegisterServer, DllUnregisterServer; activation.h):
//   extern "C" PAVEX_SERVER_EXPORT HRESULT DllCanUnloadNow();
#define PAVEX_SERVER_EXPORT __attribute__((visibility("default")))
