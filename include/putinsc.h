// The shortcut description library's one export, for a setup or maintenance program that has
// just made shortcuts. It is a plain C function exported by name; the caller removes the
// arguments. Callers usually load the library at run time:
//
//   HMODULE library = LoadLibraryA("putinsc.dll");
//   auto put = reinterpret_cast<PutInscriptionFunction>(
//       reinterpret_cast<void*>(GetProcAddress(library, "fnPutInscription")));
#ifndef INCLUDE_PUTINSC_H_
#define INCLUDE_PUTINSC_H_

#ifdef __cplusplus
extern "C" {
#endif

// Sets the description (the tool tip text) stored in the existing shortcut file at linkPath and
// saves the file. Both strings are in the system's ANSI code page. The result is a COM status
// code: negative on failure (no shell link object, the file missing, not a shortcut, read-only
// or locked, a null argument, a path too long for a Windows path), non-negative on success.
int __cdecl fnPutInscription(const char* linkPath, const char* description);

typedef int(__cdecl* PutInscriptionFunction)(const char* linkPath, const char* description);

#ifdef __cplusplus
}
#endif

#endif  // INCLUDE_PUTINSC_H_
