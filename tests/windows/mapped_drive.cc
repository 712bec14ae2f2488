#include "tests/windows/mapped_drive.h"

#include <windows.h>

#include <cctype>
#include <cstdlib>

#include "platform/env.h"
#include "tests/support/folder_link.h"

namespace testing_support {
namespace {

// Letters tried for the drive, from the back of the alphabet, where systems seldom map one.
constexpr char kLetters[] = "QPONMLKJIH";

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
  const std::string drive = std::string(1, letter) + ":";
  const std::string folder = folder_.path().substr(0, folder_.path().size() - 1);
  // The drive is there when it shows the folder's contents: a file made through one name is
  // seen through the other.
  WriteFileBytes(folder_ / "drive.txt", drive);
  auto shown = [&] { return Exists(drive + "\\drive.txt"); };
  bool mapped = false;
  if (!WineHostPath(folder).empty()) {
    const char* prefix = std::getenv("WINEPREFIX");
    if (prefix == nullptr) {
      error_ = "WINEPREFIX is not set";
      return;
    }
    hostLink_ = std::string(prefix) + "/dosdevices/" +
                static_cast<char>(std::tolower(static_cast<unsigned char>(letter))) + ":";
    mapped = RunOnHostUntil("Z:\\bin\\ln", {"-s", WineHostPath(folder), hostLink_}, shown);
    if (!mapped) {
      RunOnHostUntil("Z:\\bin\\rm", {"-f", hostLink_}, [] { return true; });
      hostLink_.clear();
    }
  } else {
    mapped = DefineDosDeviceA(0, drive.c_str(), folder.c_str()) && shown();
  }
  platform::env().RemoveFile(folder_ / "drive.txt");
  if (!mapped) {
    error_ = "drive " + drive + " does not lead to " + folder;
    return;
  }
  root_ = drive + "\\";
}

MappedDrive::~MappedDrive() {
  if (root_.empty()) return;
  if (!hostLink_.empty()) {
    RunOnHostUntil("Z:\\bin\\rm", {"-f", hostLink_}, [&] { return !Exists(root_); });
  } else {
    DefineDosDeviceA(DDD_REMOVE_DEFINITION, root_.substr(0, 2).c_str(), nullptr);
  }
}

}  // namespace testing_support
