#include "extraction/win32/library_resources.h"

namespace extraction {

HMODULE LibraryModule() {
  HMODULE module = nullptr;
  GetModuleHandleExA(
      GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
      reinterpret_cast<LPCSTR>(&LibraryModule), &module);
  return module;
}

std::string LoadLibraryString(UINT id) {
  // A string resource holds at most 65535 UTF-16 units; ours are short, and two bytes per
  // character in code page 932 leave room for the longest of them many times over.
  char text[4096];
  int length = LoadStringA(LibraryModule(), id, text, sizeof text);
  return std::string(text, length > 0 ? length : 0);
}

}  // namespace extraction
