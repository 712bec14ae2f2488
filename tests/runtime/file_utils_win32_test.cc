// The file layer on real Windows file systems: names the code page cannot spell, reparse points
// that are not links, and listings that the system cuts short.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/env.h"
#include "platform/win32/win32_attributes.h"
#include "runtime/file_utils.h"
#include "tests/support/scratch_folder.h"

namespace {

using testing_support::Exists;
using testing_support::ScratchFolder;
using testing_support::WriteFileBytes;

// Converts from the system code page to UTF-16. The byte count is room enough, since a character
// takes no more UTF-16 units than bytes: the two bytes 83 41 become one unit. The string is then
// cut to the length really written.
std::wstring Wide(const std::string& path) {
  std::wstring out(path.size(), L'\0');
  out.resize(MultiByteToWideChar(CP_ACP, 0, path.data(), static_cast<int>(path.size()), out.data(),
                                 static_cast<int>(out.size())));
  return out;
}

TEST(RemoveTreeOnWindows, DeletesNamesTheCodePageCannotSpell) {
  ScratchFolder dir;
  // The wide system calls are used directly because a narrow path could not carry the names below.
  std::wstring tree = Wide(dir / "tree");
  const std::wstring hangul = L"\xD55C\xAE00";     // 한글
  const std::wstring emoji = L"\xD83D\xDE00.jpg";  // 😀.jpg
  ASSERT_TRUE(CreateDirectoryW(tree.c_str(), nullptr));
  ASSERT_TRUE(CreateDirectoryW((tree + L"\\" + hangul).c_str(), nullptr));
  for (const std::wstring& file : {tree + L"\\" + emoji, tree + L"\\" + hangul + L"\\x.txt"}) {
    HANDLE h = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    // Opened without sharing, so a handle left open would block the deletion tested later.
    CloseHandle(h);
  }
  // Deleting this file takes two things at once: clearing the attribute and reaching it under its
  // wide name.
  SetFileAttributesW((tree + L"\\" + emoji).c_str(), FILE_ATTRIBUTE_READONLY);
  WriteFileBytes(dir / "tree\\\x83\x41.txt", "a");  // ア.txt, spelled in the code page

  QV::StringArray names;
  ASSERT_TRUE(QV::ListFolder(names, (dir / "tree\\*.jpg").c_str(), false));
  ASSERT_EQ(names.Count(), 1);
  // The surrogate pair D83D DE00 is spelled as one code point: 10000 + 3D * 400 + 200 = 1F600, all
  // in hex. Windows allows no angle brackets in file names, so the spelling cannot clash with a
  // real name.
  EXPECT_STREQ(names[0].Text(), "<U+1F600>.jpg") << "the listed name leads back to the file";
  EXPECT_TRUE(Exists(dir / "tree\\<U+1F600>.jpg"));

  EXPECT_TRUE(QV::RemoveTree((dir / "tree").c_str()));
  // Asks Windows by the wide path, so the answer does not depend on the layer under test.
  EXPECT_EQ(GetFileAttributesW(tree.c_str()), INVALID_FILE_ATTRIBUTES) << "nothing is left";
}

TEST(FileAttributesOnWindows, OnlySymbolicLinksMountPointsAndUntoldReparsePointsAreLinks) {
  constexpr uint32_t kCloudPlaceholder = 0x9000001A;  // IO_REPARSE_TAG_CLOUD
  constexpr uint32_t kDeduplicated = 0x80000013;      // IO_REPARSE_TAG_DEDUP
  struct Case {
    uint32_t attributes, tag;
    bool link;
  } cases[] = {
      {FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY, IO_REPARSE_TAG_MOUNT_POINT, true},
      {FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY, IO_REPARSE_TAG_SYMLINK, true},
      {FILE_ATTRIBUTE_REPARSE_POINT, IO_REPARSE_TAG_SYMLINK, true},
      {FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY, kCloudPlaceholder, false},
      {FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_OFFLINE, kCloudPlaceholder, false},
      {FILE_ATTRIBUTE_REPARSE_POINT, kDeduplicated, false},
      {FILE_ATTRIBUTE_NORMAL, IO_REPARSE_TAG_SYMLINK, false},  // no reparse point: no tag
      // The tag untold, as Wine lists a symbolic link of the host: it may lead anywhere.
      {FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY, 0, true},
  };
  for (const Case& c : cases) {
    // Fed with plain numbers, so no cloud or deduplicated volume is needed to try those tags.
    platform::FileAttributes got = platform::win32::FromWin32(c.attributes, c.tag);
    EXPECT_EQ(got.link, c.link) << std::hex << c.attributes << " " << c.tag;
    // Folder and offline follow their own attribute bits whatever the link verdict: a mount point
    // is both a link and a folder.
    EXPECT_EQ(got.folder, (c.attributes & FILE_ATTRIBUTE_DIRECTORY) != 0);
    EXPECT_EQ(got.offline, (c.attributes & FILE_ATTRIBUTE_OFFLINE) != 0);
  }
}

// Points the program's import of a system function elsewhere, for as long as it lives: the
// program is linked statically, so every call of the seam goes through that one import.
class ImportPatch {
 public:
  // If the program does not import the function, the slot is null, nothing is changed, and
  // active() tells the test so.
  ImportPatch(const char* function, void* replacement) : slot_(FindSlot(function)) {
    if (slot_ != nullptr) previous_ = Swap(replacement);
  }
  ~ImportPatch() {
    if (slot_ != nullptr) Swap(previous_);
  }
  bool active() const { return slot_ != nullptr; }
  void* previous() const { return previous_; }

 private:
  // Walks the import table of the running program in memory and returns the address of the slot
  // its calls go through, or null if the name is not imported. The module handle is the load
  // address, and the offsets in the table count from there.
  static ULONG_PTR* FindSlot(const char* function) {
    auto* base = reinterpret_cast<unsigned char*>(GetModuleHandleA(nullptr));
    auto* nt = reinterpret_cast<IMAGE_NT_HEADERS*>(
        base + reinterpret_cast<IMAGE_DOS_HEADER*>(base)->e_lfanew);
    const IMAGE_DATA_DIRECTORY& imports =
        nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    for (auto* module = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress);
         module->Name != 0; ++module) {
      // Two parallel arrays: the first keeps the imported names, while the loader has filled the
      // second with the functions' addresses. The same index in both belongs to the same function.
      auto* names = reinterpret_cast<IMAGE_THUNK_DATA*>(base + module->OriginalFirstThunk);
      auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + module->FirstThunk);
      for (; names->u1.AddressOfData != 0; ++names, ++slots) {
        // An import by ordinal has no name to compare.
        if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
        auto* byName = reinterpret_cast<IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
        if (std::strcmp(reinterpret_cast<const char*>(byName->Name), function) == 0) {
          return &slots->u1.Function;
        }
      }
    }
    return nullptr;
  }
  // Writes a new address into the slot and returns the old one, which serves both to install the
  // replacement and to restore the original.
  void* Swap(void* to) {
    DWORD protection;
    // The page holding the slot is usually read-only once the program is loaded, so a plain write
    // could fault.
    VirtualProtect(slot_, sizeof *slot_, PAGE_READWRITE, &protection);
    void* from = reinterpret_cast<void*>(*slot_);
    *slot_ = reinterpret_cast<ULONG_PTR>(to);
    // Puts the old protection back. The call fails without a place to store the protection it
    // replaces, so the same variable is passed again.
    VirtualProtect(slot_, sizeof *slot_, protection, &protection);
    return from;
  }

  ULONG_PTR* slot_;
  void* previous_ = nullptr;
};

// The next entries come one at a time, and then the share goes away.
int entriesBeforeTheShareGoes = 0;
// The originals must be filled in before the count goes above zero, or the replacement would call
// through a null pointer. One stays null if its function is not imported.
void* realFindNextFileA = nullptr;
void* realFindNextFileW = nullptr;

// One body stands in for both variants, told apart by the data type. WINAPI must stay, because
// callers reach it through the import slot with that calling convention.
template <typename Data>
BOOL WINAPI FindNextOnADroppingShare(HANDLE find, Data* data) {
  // With a count of 2, the calls see 2 and 1 and go through; the third sees 0 and fails, as do
  // those after it. The entry that opens a search comes from another function and is not counted.
  if (entriesBeforeTheShareGoes-- <= 0) {
    // A normal end of a listing is ERROR_NO_MORE_FILES; any other code means that it broke off.
    SetLastError(ERROR_NETNAME_DELETED);
    return FALSE;
  }
  using Real = BOOL(WINAPI*)(HANDLE, Data*);
  void* real = std::is_same_v<Data, WIN32_FIND_DATAA> ? realFindNextFileA : realFindNextFileW;
  return reinterpret_cast<Real>(real)(find, data);
}

TEST(ListFolderOnWindows, AListingCutShortIsAFailure) {
  ScratchFolder dir;
  for (const char* name : {"a00001", "a00002", "a00003", "a00004"}) {
    testing_support::MakeFolders(dir / name);
  }
  QV::StringArray names;
  // A listing with nothing patched shows that the folder is complete, so the failure below comes
  // from the replacement.
  ASSERT_TRUE(QV::ListFolder(names, (dir / "*.*").c_str(), true));
  ASSERT_EQ(names.Count(), 4);

  ImportPatch narrow("FindNextFileA",
                     reinterpret_cast<void*>(&FindNextOnADroppingShare<WIN32_FIND_DATAA>));
  ImportPatch wide("FindNextFileW",
                   reinterpret_cast<void*>(&FindNextOnADroppingShare<WIN32_FIND_DATAW>));
  // The test does not depend on which variant the file layer uses, but with neither patched it
  // would prove nothing.
  ASSERT_TRUE(narrow.active() || wide.active()) << "the seam lists with neither function";
  realFindNextFileA = narrow.previous();
  realFindNextFileW = wide.previous();
  entriesBeforeTheShareGoes = 2;
  EXPECT_FALSE(QV::ListFolder(names, (dir / "*.*").c_str(), true));
  EXPECT_EQ(names.Count(), 0);
  // More than the folder has entries, so the replacement passes each call on and the real end of
  // the listing is reached. This shows that the patch alone does not cause the failure above.
  entriesBeforeTheShareGoes = 100;
  EXPECT_TRUE(QV::ListFolder(names, (dir / "*.*").c_str(), true)) << "no failure, no change";
  EXPECT_EQ(names.Count(), 4);
}

}  // namespace
