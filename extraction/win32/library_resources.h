// The extraction library's own resources. They are linked into whichever module holds this code
// (the DLL, or a test program), so they are loaded from that module, never from the program that
// loaded the library.
#ifndef EXTRACTION_WIN32_LIBRARY_RESOURCES_H_
#define EXTRACTION_WIN32_LIBRARY_RESOURCES_H_

#include <windows.h>

#include <string>

namespace extraction {

HMODULE LibraryModule();

// The string with that id in the system code page; empty when the table has none.
std::string LoadLibraryString(UINT id);

}  // namespace extraction

#endif  // EXTRACTION_WIN32_LIBRARY_RESOURCES_H_
