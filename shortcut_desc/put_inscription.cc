// fnPutInscription: changes the description stored in an existing shortcut file through the
// shell's link object, and saves the file in place.
#include <objbase.h>
#include <objidl.h>
#include <shlobj.h>
#include <windows.h>

#include "include/putinsc.h"

namespace {

// The link object takes file names in UTF-16; Windows paths end at this many units.
constexpr int kPathUnits = MAX_PATH;

// The caller's ANSI path in UTF-16. A path that does not fit is refused rather than cut short:
// a cut path may name another, existing shortcut, which would then be changed instead. So is a
// path whose bytes are not valid in the code page: a lead byte without its trail byte would be
// read as some character and might name an existing shortcut of another name; such a path names
// no file, and the answer is the one for a missing file.
HRESULT WidenPath(const char* linkPath, wchar_t (&widePath)[kPathUnits]) {
  if (MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, linkPath, -1, widePath, kPathUnits) == 0) {
    DWORD error = GetLastError();
    if (error == ERROR_NO_UNICODE_TRANSLATION) return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
    return error == ERROR_SUCCESS ? E_INVALIDARG : HRESULT_FROM_WIN32(error);
  }
  return S_OK;
}

// Opens the shortcut for writing, so that a read-only or locked file fails here and not after a
// change; the description's own status is not looked at, the save decides the result.
HRESULT RewriteDescription(IShellLinkA* link, IPersistFile* file, const char* linkPath,
                           const char* description) {
  wchar_t widePath[kPathUnits];
  HRESULT status = WidenPath(linkPath, widePath);
  if (FAILED(status)) return status;
  status = file->Load(widePath, STGM_READWRITE);
  if (FAILED(status)) return status;
  link->SetDescription(description);
  return file->Save(widePath, TRUE);
}

}  // namespace

extern "C" int __cdecl fnPutInscription(const char* linkPath, const char* description) {
  if (linkPath == nullptr || description == nullptr) return E_POINTER;

  IShellLinkA* link = nullptr;
  HRESULT status = CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                    reinterpret_cast<void**>(&link));
  if (FAILED(status)) return status;

  IPersistFile* file = nullptr;
  status = link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file));
  if (FAILED(status)) {
    link->Release();
    return status;
  }

  status = RewriteDescription(link, file, linkPath, description);
  file->Release();
  link->Release();
  return status;
}
