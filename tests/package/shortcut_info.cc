// shortcut_info LINK...: reads Windows shortcut files as the shell does and prints, for each, its
// target and its description, separated by a tab, in UTF-8. shortcut_info --menu prints the
// all-users Start menu's programs folder. The installer's test reads its Start menu entries with
// it. Exit code 1 when a shortcut cannot be read.
#include <objbase.h>
#include <shellapi.h>
#include <shlobj.h>
#include <shobjidl.h>
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

std::string Utf8(const wchar_t* text) {
  int bytes = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (bytes <= 1) return "";
  std::string out(static_cast<size_t>(bytes), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), bytes, nullptr, nullptr);
  out.resize(static_cast<size_t>(bytes) - 1);
  return out;
}

bool PrintShortcut(const wchar_t* path) {
  IShellLinkW* link = nullptr;
  if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                              reinterpret_cast<void**>(&link)))) {
    return false;
  }
  IPersistFile* file = nullptr;
  bool read = false;
  if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
    wchar_t target[MAX_PATH] = L"";
    wchar_t description[INFOTIPSIZE] = L"";
    read = SUCCEEDED(file->Load(path, STGM_READ)) &&
           SUCCEEDED(link->GetPath(target, MAX_PATH, nullptr, SLGP_RAWPATH)) &&
           SUCCEEDED(link->GetDescription(description, INFOTIPSIZE));
    if (read) std::printf("%s\t%s\n", Utf8(target).c_str(), Utf8(description).c_str());
    file->Release();
  }
  link->Release();
  return read;
}

}  // namespace

int main() {
  int count = 0;
  wchar_t** args = CommandLineToArgvW(GetCommandLineW(), &count);
  if (args == nullptr || count < 2) {
    std::fputs("usage: shortcut_info LINK... | shortcut_info --menu\n", stderr);
    return 2;
  }
  if (std::wstring(args[1]) == L"--menu") {
    wchar_t folder[MAX_PATH] = L"";
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_COMMON_PROGRAMS, nullptr, 0, folder))) return 1;
    std::printf("%s\n", Utf8(folder).c_str());
    return 0;
  }
  CoInitialize(nullptr);
  int result = 0;
  for (int i = 1; i < count; ++i) {
    if (!PrintShortcut(args[i])) {
      std::fprintf(stderr, "shortcut_info: cannot read %s\n", Utf8(args[i]).c_str());
      result = 1;
    }
  }
  CoUninitialize();
  LocalFree(args);
  return result;
}
