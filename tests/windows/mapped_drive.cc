#include "tests/windows/mapped_drive.h"

#include <windows.h>

#include <cctype>
#include <cstdlib>
#include <functional>
#include <vector>

#include "platform/env.h"

namespace testing_support {
namespace {

// Letters tried for the drive, from the back of the alphabet, where systems seldom map one.
constexpr char kLetters[] = "QPONMLKJIH";

constexpr DWORD kHostCommandTime = 10000;  // milliseconds

// Polls until `done` holds or the time for a host command has passed.
bool WaitFor(const std::function<bool()>& done) {
  for (DWORD waited = 0; waited < kHostCommandTime; waited += 20) {
    if (done()) return true;
    Sleep(20);
  }
  return done();
}

bool IsLinkOnDisk(const std::string& path) {
  DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

using UnixFileName = char*(CDECL*)(const wchar_t*);

// Wine's own export that names the host file behind a Windows path; null on Windows.
UnixFileName WineUnixFileName() {
  FARPROC found = GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name");
  return reinterpret_cast<UnixFileName>(reinterpret_cast<void*>(found));
}

std::wstring Wide(const std::string& text) {
  std::wstring wide(text.size() + 1, L'\0');
  wide.resize(
      MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, wide.data(), static_cast<int>(wide.size())) -
      1);
  return wide;
}

// The host's path of a Windows path, under Wine.
std::string HostPath(const std::string& path) {
  char* name = WineUnixFileName()(Wide(path).c_str());
  if (name == nullptr) return {};
  std::string host(name);
  HeapFree(GetProcessHeap(), 0, name);
  return host;
}

// Runs a program of the host with its arguments; Wine starts a host program named by its
// Windows path like any other, but does not wait for its end: the caller waits for its effect.
void RunOnHost(const std::string& program, const std::vector<std::string>& arguments) {
  std::string commandLine = "\"" + program + "\"";
  for (const std::string& argument : arguments) commandLine += " \"" + argument + "\"";
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info = {};
  if (!CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &info)) {
    return;
  }
  WaitForSingleObject(info.hProcess, kHostCommandTime);
  CloseHandle(info.hThread);
  CloseHandle(info.hProcess);
}

}  // namespace

MappedDrive::MappedDrive() {
  DWORD taken = GetLogicalDrives();
  char letter = '\0';
  for (const char* c = kLetters; *c != '\0'; ++c) {
    if ((taken & (1u << (*c - 'A'))) == 0) {
      letter = *c;
      break;
    }
  }
  if (letter == '\0') {
    error_ = "no free drive letter";
    return;
  }
  std::string drive = std::string(1, letter) + ":";
  const std::string folder = folder_.path().substr(0, folder_.path().size() - 1);
  if (WineUnixFileName() != nullptr) {
    const char* prefix = std::getenv("WINEPREFIX");
    if (prefix == nullptr) {
      error_ = "WINEPREFIX is not set";
      return;
    }
    hostLink_ = std::string(prefix) + "/dosdevices/" +
                static_cast<char>(std::tolower(static_cast<unsigned char>(letter))) + ":";
    RunOnHost("Z:\\bin\\ln", {"-s", HostPath(folder), hostLink_});
  } else if (!DefineDosDeviceA(0, drive.c_str(), folder.c_str())) {
    error_ = "cannot substitute " + drive;
    return;
  }
  // The drive is there when it shows the folder's contents: a file made through one name is
  // seen through the other.
  WriteFileBytes(folder_ / "drive.txt", drive);
  if (!WaitFor([&] { return Exists(drive + "\\drive.txt"); })) {
    error_ = "drive " + drive + " does not lead to " + folder;
    if (!hostLink_.empty()) RunOnHost("Z:\\bin\\rm", {"-f", hostLink_});
    hostLink_.clear();
    return;
  }
  platform::env().RemoveFile(folder_ / "drive.txt");
  root_ = drive + "\\";
}

MappedDrive::~MappedDrive() {
  if (root_.empty()) return;
  if (!hostLink_.empty()) {
    RunOnHost("Z:\\bin\\rm", {"-f", hostLink_});
    WaitFor([&] { return !Exists(root_); });
  } else {
    DefineDosDeviceA(DDD_REMOVE_DEFINITION, root_.substr(0, 2).c_str(), nullptr);
  }
}

bool MappedDrive::MakeFolderLink(const std::string& link, const std::string& target) {
  // Made through the folder behind the drive, so that the link outlives the drive's mapping.
  auto behind = [&](const std::string& path) { return folder_.path() + path.substr(root_.size()); };
  if (hostLink_.empty()) {
    if (!CreateSymbolicLinkA(link.c_str(), target.c_str(), SYMBOLIC_LINK_FLAG_DIRECTORY)) {
      return false;
    }
  } else {
    std::string parent = behind(link.substr(0, link.rfind('\\')));
    RunOnHost("Z:\\bin\\ln", {"-s", HostPath(behind(target)),
                              HostPath(parent) + "/" + link.substr(link.rfind('\\') + 1)});
  }
  // Wine shows the host's folder links as reparse points too.
  return WaitFor([&] { return IsLinkOnDisk(link); });
}

void MappedDrive::RemoveLink(const std::string& link) {
  if (hostLink_.empty()) {
    RemoveDirectoryA(link.c_str());
  } else {
    std::string behind = folder_.path() + link.substr(root_.size());
    RunOnHost("Z:\\bin\\rm", {"-f", HostPath(behind)});
    WaitFor([&] { return !IsLinkOnDisk(link); });
  }
}

}  // namespace testing_support
