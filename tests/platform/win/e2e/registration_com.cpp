// SPDX-License-Identifier: MIT
#include <windows.h>

#include "tests/platform/win/e2e/registration.h"

namespace {

HRESULT CallServer(const char* entry, std::string* error) {
  HMODULE dll = LoadLibraryW(L"quillon_standin.dll");
  if (!dll) {
    if (error) *error = "quillon_standin.dll: cannot be loaded (" + std::to_string(GetLastError()) + ")";
    return E_FAIL;
  }
  using Entry = HRESULT(WINAPI*)();
  const auto call = reinterpret_cast<Entry>(reinterpret_cast<void*>(GetProcAddress(dll, entry)));
  // A missing export counts as a failed call, so the null pointer is never called.
  const HRESULT result = call ? call() : E_NOINTERFACE;
  if (FAILED(result) && error) *error = std::string("quillon_standin.dll: ") + entry + " failed";
  // Drops only the reference taken above: a DLL the process already had loaded stays, with its
  // state.
  FreeLibrary(dll);
  return result;
}

}  // namespace

bool RegisterStandIn(std::string* error) { return SUCCEEDED(CallServer("DllRegisterServer", error)); }

void UnregisterStandIn() { CallServer("DllUnregisterServer", nullptr); }

bool FailNextStandInRequest() { return SUCCEEDED(CallServer("StandInFailNextRequest", nullptr)); }
