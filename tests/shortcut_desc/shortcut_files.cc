/*
 * Each helper works through a new LinkObject of its own, so no state passes between calls and a
 * shortcut read back comes from the file. Creating that object needs COM on the calling thread,
 * which the caller sets up, for example with ComApartment. MakeShortcut, ReadShortcut, FileBytes
 * and RemoveLongFile reach files by LongPath, while LoadForWritingStatus passes the path as given.
 */
#include "tests/shortcut_desc/shortcut_files.h"

#include <gtest/gtest.h>
#include <objbase.h>
#include <objidl.h>
#include <shlobj.h>

namespace shortcut_test {
namespace {

// Holds one COM interface and releases it.
template <typename Interface>
class ComRef {
 public:
  ComRef() = default;
  ~ComRef() {
    if (pointer_ != nullptr) pointer_->Release();
  }
  ComRef(const ComRef&) = delete;
  ComRef& operator=(const ComRef&) = delete;
  Interface* operator->() const { return pointer_; }
  // The held pointer is overwritten without a Release, so this is for a reference that is still
  // empty.
  void** out() { return reinterpret_cast<void**>(&pointer_); }

 private:
  Interface* pointer_ = nullptr;
};

// The long-path form of an absolute path, which lifts the usual length limit.
std::wstring LongPath(const std::string& path) { return L"\\\\?\\" + Widen(path); }

// A link object with its file interface, as both the maker and the reader use it.
struct LinkObject {
  ComRef<IShellLinkA> link;
  ComRef<IPersistFile> file;
  // The first failure of the two steps in the constructor; unless it is a success, file holds
  // nothing and must not be used.
  HRESULT status;

  LinkObject() {
    status = CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                              link.out());
    if (SUCCEEDED(status)) status = link->QueryInterface(IID_IPersistFile, file.out());
  }
};

}  // namespace

std::wstring Widen(const std::string& ansi) {
  // With an explicit length no terminator is counted: the two bytes 0x95 0x5C of one character
  // give 1 unit.
  int units =
      MultiByteToWideChar(CP_ACP, 0, ansi.data(), static_cast<int>(ansi.size()), nullptr, 0);
  std::wstring wide(units, L'\0');
  MultiByteToWideChar(CP_ACP, 0, ansi.data(), static_cast<int>(ansi.size()), wide.data(), units);
  return wide;
}

size_t PathUnits(const std::string& ansi) { return Widen(ansi).size(); }

void MakeShortcut(const std::string& path, const std::string& target,
                  const std::string& description) {
  LinkObject object;
  ASSERT_HRESULT_SUCCEEDED(object.status);
  ASSERT_HRESULT_SUCCEEDED(object.link->SetPath(target.c_str()));
  ASSERT_HRESULT_SUCCEEDED(object.link->SetDescription(description.c_str()));
  ASSERT_HRESULT_SUCCEEDED(object.file->Save(LongPath(path).c_str(), TRUE)) << path;
}

std::optional<Shortcut> ReadShortcut(const std::string& path) {
  LinkObject object;
  EXPECT_HRESULT_SUCCEEDED(object.status);
  // The status is tested first because file is null when the object could not be made.
  if (FAILED(object.status) || FAILED(object.file->Load(LongPath(path).c_str(), STGM_READ))) {
    return std::nullopt;
  }
  Shortcut shortcut;
  // Starting empty, the buffer yields an empty string if the getter fails.
  char text[INFOTIPSIZE] = "";
  object.link->GetDescription(text, INFOTIPSIZE);
  shortcut.description = text;
  ComRef<IShellLinkW> wide;
  if (SUCCEEDED(object.link->QueryInterface(IID_IShellLinkW, wide.out()))) {
    wchar_t wideText[INFOTIPSIZE] = L"";
    wide->GetDescription(wideText, INFOTIPSIZE);
    shortcut.wideDescription = wideText;
  }
  char target[MAX_PATH] = "";
  // SLGP_RAWPATH asks for the path as stored, with environment variables unexpanded.
  object.link->GetPath(target, MAX_PATH, nullptr, SLGP_RAWPATH);
  shortcut.target = target;
  return shortcut;
}

HRESULT LoadForWritingStatus(const std::string& path) {
  LinkObject object;
  if (FAILED(object.status)) return object.status;
  // Without the long-path prefix the usual length limit applies, as it does to a caller's plain
  // path.
  return object.file->Load(Widen(path).c_str(), STGM_READWRITE);
}

std::optional<std::string> FileBytes(const std::string& path) {
  HANDLE file = CreateFileW(LongPath(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  std::string bytes;
  char chunk[4096];
  // A successful read of 0 bytes is the end: 5000 bytes arrive as 4096, 904 and 0.
  DWORD got = 0;
  while (ReadFile(file, chunk, sizeof chunk, &got, nullptr) && got > 0) bytes.append(chunk, got);
  CloseHandle(file);
  return bytes;
}

void RemoveLongFile(const std::string& path) {
  EXPECT_TRUE(DeleteFileW(LongPath(path).c_str())) << path;
}

}  // namespace shortcut_test
