/*
 * Finds the module this code is linked into and reads its strings.
 */
#include "extraction/win32/library_resources.h"

#include "platform/env.h"

namespace extraction {

HMODULE LibraryModule() {
  HMODULE module = nullptr;
  // Any address inside the module identifies it; the reference count stays unchanged, so callers
  // must not free the handle.
  GetModuleHandleExA(
      GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
      reinterpret_cast<LPCSTR>(&LibraryModule), &module);
  return module;
}

std::string LoadLibraryString(UINT id) {
  return platform::env().LoadStringResource(id).value_or("");
}

}  // namespace extraction
