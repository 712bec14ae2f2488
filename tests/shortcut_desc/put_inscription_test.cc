// fnPutInscription used the way a setup program uses it: the library loaded at run time, the
// export found by name, real shortcut files changed, and the result read back through a fresh
// link object of the shell's own.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <thread>

#include "include/putinsc.h"
#include "tests/shortcut_desc/shortcut_files.h"
#include "tests/support/scratch_folder.h"

namespace {

using shortcut_test::ComApartment;
using shortcut_test::FileBytes;
using shortcut_test::MakeShortcut;
using shortcut_test::PathUnits;
using shortcut_test::ReadShortcut;
using testing_support::MakeFolders;
using testing_support::ScratchFolder;

// "写真を表示します": the trail byte of 表 is 0x5C, an ASCII backslash.
const char kJapaneseDescription[] =
    "\x8e\xca\x90\x5e\x82\xf0\x95\x5c\x8e\xa6\x82\xb5\x82\xdc\x82\xb7";
const wchar_t kJapaneseDescriptionWide[] = L"\u5199\u771f\u3092\u8868\u793a\u3057\u307e\u3059";
// "表示", a folder name whose first trail byte is 0x5C.
const char kBackslashTrailFolder[] = "\x95\x5c\x8e\xa6";
// "表", one UTF-16 unit in two bytes, the second of them 0x5C.
const char kHyou[] = "\x95\x5c";
const char kOldDescription[] = "old description";

// The library as a caller has it: loaded by path, the export found by name, freed at the end.
class PutInscriptionLibrary {
 public:
  PutInscriptionLibrary() : module_(LoadLibraryA(LibraryPath().c_str())) {
    if (module_ == nullptr) {
      ADD_FAILURE() << "cannot load " << LibraryPath() << ": error " << GetLastError();
      return;
    }
    put_ = reinterpret_cast<PutInscriptionFunction>(
        reinterpret_cast<void*>(GetProcAddress(module_, "fnPutInscription")));
    if (put_ == nullptr) ADD_FAILURE() << "no export fnPutInscription";
  }
  ~PutInscriptionLibrary() {
    if (module_ != nullptr) FreeLibrary(module_);
  }
  PutInscriptionLibrary(const PutInscriptionLibrary&) = delete;
  PutInscriptionLibrary& operator=(const PutInscriptionLibrary&) = delete;

  HRESULT Put(const char* linkPath, const char* description) const {
    return put_ == nullptr ? E_UNEXPECTED : put_(linkPath, description);
  }
  HRESULT Put(const std::string& linkPath, const std::string& description) const {
    return Put(linkPath.c_str(), description.c_str());
  }

  // The build tree's library; a path of the Linux side is drive Z: under Wine.
  static std::string LibraryPath() {
    std::string path = PUTINSC_LIBRARY_PATH;
    for (char& c : path) {
      if (c == '/') c = '\\';
    }
    return path.front() == '\\' ? "Z:" + path : path;
  }

 private:
  HMODULE module_;
  PutInscriptionFunction put_ = nullptr;
};

// The test's own thread uses the link object too, for its fixtures; it gets COM by itself so
// that nothing here depends on what the library does for it.
class PutInscriptionTest : public ::testing::Test {
 protected:
  std::string Target() const {
    char path[MAX_PATH] = "";
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    return path;
  }
  // A shortcut to this program with the old description, in a folder of the scratch folder.
  std::string OldShortcut(const std::string& folder, const std::string& name) {
    MakeFolders(scratch_ / folder);
    std::string path = scratch_ / folder + "\\" + name;
    MakeShortcut(path, Target(), kOldDescription);
    return path;
  }

  ComApartment apartment_;
  ScratchFolder scratch_;
};

TEST_F(PutInscriptionTest, DescriptionIsReplacedAndTheRestKept) {
  struct Case {
    const char* what;
    std::string folder;
    std::string description;
    std::wstring wideDescription;
  };
  const Case cases[] = {
      {"Japanese text in code page 932", "links", kJapaneseDescription, kJapaneseDescriptionWide},
      {"folder with trail byte 0x5C", kBackslashTrailFolder, "Photos", L"Photos"},
      {"empty description", "empty", "", L""},
  };
  PutInscriptionLibrary library;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string path = OldShortcut(c.folder, "shortcut.lnk");

    EXPECT_EQ(library.Put(path, c.description), S_OK);

    auto shortcut = ReadShortcut(path);
    ASSERT_TRUE(shortcut);
    EXPECT_EQ(shortcut->description, c.description);
    EXPECT_EQ(shortcut->wideDescription, c.wideDescription);
    EXPECT_EQ(shortcut->target, Target());
  }
}

// Whatever cannot be loaded for writing, or saved, is reported and left as it was.
TEST_F(PutInscriptionTest, RefusedFilesStayAsTheyWere) {
  MakeFolders(scratch_ / "refused");
  std::string missing = scratch_ / "refused\\missing.lnk";
  std::string missingFolder = scratch_ / "no such folder\\missing.lnk";
  std::string notShortcut = scratch_ / "refused\\notes.lnk";
  testing_support::WriteFileBytes(notShortcut, "not a shortcut\r\n");
  std::string locked = OldShortcut("refused", "locked.lnk");

  PutInscriptionLibrary library;
  for (const std::string& path : {missing, missingFolder}) {
    SCOPED_TRACE(path);
    HRESULT loadStatus = shortcut_test::LoadForWritingStatus(path);
    ASSERT_TRUE(FAILED(loadStatus));
    EXPECT_EQ(library.Put(path, "new"), loadStatus);
    EXPECT_FALSE(FileBytes(path));
  }
  {
    auto before = FileBytes(notShortcut);
    EXPECT_TRUE(FAILED(library.Put(notShortcut, "new")));
    EXPECT_EQ(FileBytes(notShortcut), before);
  }
  {
    auto before = FileBytes(locked);
    // Another program holds the shortcut open and lets nobody else in.
    HANDLE holder = CreateFileA(locked.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(FAILED(library.Put(locked, "new")));
    CloseHandle(holder);
    EXPECT_EQ(FileBytes(locked), before);
  }
}

// "a・b.lnk" exists; "a", 0x81, " b.lnk" is no valid text in code page 932 (0x81 needs a trail
// byte of 0x40 or above) and names no file, though a lenient conversion reads it as "a・b.lnk".
TEST_F(PutInscriptionTest, APathOfInvalidBytesNamesNoFile) {
  std::string existing = OldShortcut("invalid",
                                     "a\x81\x45"
                                     "b.lnk");
  auto before = FileBytes(existing);
  std::string invalid = scratch_ / "invalid\\a\x81 b.lnk";
  PutInscriptionLibrary library;
  EXPECT_EQ(library.Put(invalid, "changed"),
            shortcut_test::LoadForWritingStatus(scratch_ / "invalid\\missing.lnk"));
  EXPECT_EQ(FileBytes(existing), before);
}

TEST_F(PutInscriptionTest, ReadOnlyShortcutStaysAsItWas) {
  std::string path = OldShortcut("read-only", "shortcut.lnk");
  testing_support::SetReadOnly(path, true);
  // Windows refuses to open a read-only file for writing. Wine run as root shows the attribute
  // but keeps it only as permission bits, which root writes through.
  HANDLE probe = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
  if (probe != INVALID_HANDLE_VALUE) {
    CloseHandle(probe);
    GTEST_SKIP() << "this system opens read-only files for writing (Wine run as root)";
  }
  auto before = FileBytes(path);
  PutInscriptionLibrary library;

  EXPECT_TRUE(FAILED(library.Put(path, "new")));
  EXPECT_EQ(FileBytes(path), before);
}

TEST_F(PutInscriptionTest, NullArgumentsAreRefused) {
  std::string path = OldShortcut("null", "shortcut.lnk");
  auto before = FileBytes(path);
  PutInscriptionLibrary library;

  EXPECT_EQ(library.Put(nullptr, "new"), E_POINTER);
  EXPECT_EQ(library.Put(path.c_str(), nullptr), E_POINTER);
  EXPECT_EQ(library.Put(nullptr, nullptr), E_POINTER);
  EXPECT_EQ(FileBytes(path), before);
}

// Windows paths end at 259 UTF-16 units, whatever their length in bytes. A path one unit longer
// is refused as a whole: cut short, it could name another shortcut.
TEST_F(PutInscriptionTest, PathsFitByUnitsAndLongerOnesAreRefused) {
  // Folder levels of double-byte names, each short enough for a Linux file name in UTF-8.
  std::string name;
  for (int i = 0; i < 20; ++i) name += kHyou;
  std::string folder = scratch_.path();
  while (PathUnits(folder) + 21 <= 259 - 60) folder += name + "\\";
  MakeFolders(folder.substr(0, folder.size() - 1));
  std::string longest = folder;
  while (PathUnits(longest) < 259) longest += kHyou;
  ASSERT_EQ(PathUnits(longest), 259u);
  ASSERT_GT(longest.size(), 259u);
  // The longest path ends without an extension, so that one unit more is a real shortcut too.
  std::string tooLong = longest + "+";
  MakeShortcut(longest, Target(), kOldDescription);
  MakeShortcut(tooLong, Target(), kOldDescription);
  auto tooLongBefore = FileBytes(tooLong);

  PutInscriptionLibrary library;
  EXPECT_EQ(library.Put(tooLong, "new"), HRESULT_FROM_WIN32(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(FileBytes(tooLong), tooLongBefore);
  EXPECT_EQ(ReadShortcut(longest)->description, kOldDescription);

  EXPECT_EQ(library.Put(longest, kJapaneseDescription), S_OK);
  EXPECT_EQ(ReadShortcut(longest)->description, kJapaneseDescription);

  shortcut_test::RemoveLongFile(tooLong);
}

// A caller's threads need not initialise COM themselves: neither the thread that loads the
// library nor one started while it is loaded. This process has no multithreaded apartment,
// so a thread without COM of its own would get CO_E_NOTINITIALIZED.
TEST_F(PutInscriptionTest, CallersThreadsNeedNoComOfTheirOwn) {
  std::string loaderPath = OldShortcut("threads", "loader.lnk");
  std::string laterPath = OldShortcut("threads", "later.lnk");
  ASSERT_EQ(GetModuleHandleA("putinsc.dll"), nullptr) << "the library is still loaded";

  HRESULT loaderStatus = E_UNEXPECTED;
  std::thread([&] {
    PutInscriptionLibrary library;
    loaderStatus = library.Put(loaderPath, "by the loading thread");
  }).join();
  EXPECT_EQ(loaderStatus, S_OK);
  EXPECT_EQ(ReadShortcut(loaderPath)->description, "by the loading thread");

  PutInscriptionLibrary library;
  HRESULT laterStatus = E_UNEXPECTED;
  std::thread([&] { laterStatus = library.Put(laterPath, "by a later thread"); }).join();
  EXPECT_EQ(laterStatus, S_OK);
  EXPECT_EQ(ReadShortcut(laterPath)->description, "by a later thread");
}

}  // namespace
