/*
 * Makes and removes symbolic links to folders in one of three ways: with the Windows calls, with
 * the host's ln and rm under Wine, or with symlink and unlink on other systems. In a Windows
 * build, the presence of Wine's own export, looked up on each call, picks between the first two.
 * The Wine way turns the paths into host paths, starts the host program and then polls the file
 * attributes until the link has appeared or gone.
 */
#include "tests/support/folder_link.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>

#include "platform/host/host_paths.h"
#endif

namespace testing_support {

#ifdef _WIN32
namespace {

constexpr DWORD kHostCommandTime = 10000;  // milliseconds
constexpr DWORD kPollInterval = 20;

using UnixFileName = char*(CDECL*)(const wchar_t*);

// Wine's own export that names the host file behind a Windows path; null on Windows.
UnixFileName WineUnixFileName() {
  FARPROC found = GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name");
  return reinterpret_cast<UnixFileName>(reinterpret_cast<void*>(found));
}

std::wstring Wide(const std::string& text) {
  std::wstring wide(text.size() + 1, L'\0');
  int n =
      MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, wide.data(), static_cast<int>(wide.size()));
  // The count includes the ending NUL, so "abc" gives 4 and is cut to 3; a failed conversion gives
  // 0 and so an empty string.
  wide.resize(n > 0 ? n - 1 : 0);
  return wide;
}

bool IsLinkOnDisk(const std::string& path) {
  DWORD attributes = GetFileAttributesA(path.c_str());
  // The invalid value has all bits set, so without the first test a missing path would pass for a
  // link.
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

// The host's path of a link not made yet: its folder's path and its name.
std::string HostPathOfNew(const std::string& link) {
  size_t slash = link.rfind('\\');
  return WineHostPath(link.substr(0, slash)) + "/" + link.substr(slash + 1);
}

}  // namespace

std::string WineHostPath(const std::string& path) {
  UnixFileName unixFileName = WineUnixFileName();
  if (unixFileName == nullptr) return {};
  char* name = unixFileName(Wide(path).c_str());
  if (name == nullptr) return {};
  std::string host(name);
  // Wine allocates the name on the process heap and leaves it to the caller, so it is freed once
  // copied.
  HeapFree(GetProcessHeap(), 0, name);
  return host;
}

bool RunOnHostUntil(const std::string& program, const std::vector<std::string>& arguments,
                    const std::function<bool()>& done) {
  std::string commandLine = "\"" + program + "\"";
  for (const std::string& argument : arguments) commandLine += " \"" + argument + "\"";
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info = {};
  if (!CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &info)) {
    return false;
  }
  // The result is ignored because only the condition decides. With the 500 polls of 20 ms below, a
  // call can take about 20 seconds before it gives up.
  WaitForSingleObject(info.hProcess, kHostCommandTime);
  CloseHandle(info.hThread);
  CloseHandle(info.hProcess);
  for (DWORD waited = 0; waited < kHostCommandTime; waited += kPollInterval) {
    if (done()) return true;
    Sleep(kPollInterval);
  }
  // One last look, since the loop ends with a sleep.
  return done();
}

bool MakeFolderLink(const std::string& link, const std::string& target) {
  if (WineUnixFileName() == nullptr) {
    return CreateSymbolicLinkA(link.c_str(), target.c_str(), SYMBOLIC_LINK_FLAG_DIRECTORY) != 0;
  }
  return RunOnHostUntil("Z:\\bin\\ln", {"-s", WineHostPath(target), HostPathOfNew(link)},
                        [&] { return IsLinkOnDisk(link); });
}

void RemoveFolderLink(const std::string& link) {
  if (WineUnixFileName() == nullptr) {
    RemoveDirectoryA(link.c_str());
    return;
  }
  // The condition also holds when there was no link, so that case ends at the first poll.
  RunOnHostUntil("Z:\\bin\\rm", {"-f", HostPathOfNew(link)}, [&] { return !IsLinkOnDisk(link); });
}

#else

bool MakeFolderLink(const std::string& link, const std::string& target) {
  return ::symlink(platform::host::ToHostPath(target).c_str(),
                   platform::host::ToHostPath(link).c_str()) == 0;
}

// unlink takes away the link itself and leaves the folder it leads to; a failure is not reported.
void RemoveFolderLink(const std::string& link) {
  ::unlink(platform::host::ToHostPath(link).c_str());
}

#endif

}  // namespace testing_support
