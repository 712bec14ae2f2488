// The library's entry point. Every thread that calls fnPutInscription needs COM, and a caller
// that only wants a shortcut's description changed should not have to know that: so COM is
// initialised for the loading thread and for every thread started or ended while the library is
// loaded. It is never un-initialised here, because the caller's own use of COM on that thread
// may rely on it staying up.
#include <objbase.h>
#include <windows.h>

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) {
  CoInitialize(nullptr);
  return TRUE;
}
