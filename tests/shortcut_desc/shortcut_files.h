// Real shortcut files for the tests, made and read back through the shell's own link object,
// independently of the library under test. Paths are ANSI (code page 932) strings; files are
// reached through the long-path form, so that paths beyond the usual limit work too.
#ifndef TESTS_SHORTCUT_DESC_SHORTCUT_FILES_H_
#define TESTS_SHORTCUT_DESC_SHORTCUT_FILES_H_

#include <objbase.h>
#include <windows.h>

#include <optional>
#include <string>

namespace shortcut_test {

// Initialises COM (single-threaded apartment) on the calling thread for the life of the object.
class ComApartment {
 public:
  ComApartment() : status_(CoInitialize(nullptr)) {}
  ~ComApartment() {
    if (SUCCEEDED(status_)) CoUninitialize();
  }
  ComApartment(const ComApartment&) = delete;
  ComApartment& operator=(const ComApartment&) = delete;

 private:
  HRESULT status_;
};

// What a fresh link object finds in a shortcut file.
struct Shortcut {
  std::string description;       // through the ANSI interface
  std::wstring wideDescription;  // through the UTF-16 interface
  std::string target;
};

std::wstring Widen(const std::string& ansi);
// How many UTF-16 units the path takes, without the terminator.
size_t PathUnits(const std::string& ansi);

// Makes a shortcut to target with the given description; fails the test when it cannot.
void MakeShortcut(const std::string& path, const std::string& target,
                  const std::string& description);
// Reads a shortcut with a fresh link object; nothing when it does not load.
std::optional<Shortcut> ReadShortcut(const std::string& path);
// What a fresh link object's load for writing answers for this path.
HRESULT LoadForWritingStatus(const std::string& path);

// The bytes of a file, or nothing when it does not exist.
std::optional<std::string> FileBytes(const std::string& path);
void RemoveLongFile(const std::string& path);

}  // namespace shortcut_test

#endif  // TESTS_SHORTCUT_DESC_SHORTCUT_FILES_H_
