// The Windows seam's names: which escapes a path is read back with, and that no escape leads the
// file functions past a separator, a colon or a device to a file other than the one named.
#include "platform/win32/win32_names.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "platform/env.h"
#include "tests/support/scratch_folder.h"

namespace {

using platform::win32::NarrowName;
using platform::win32::WidePath;
using testing_support::Exists;
using testing_support::ScratchFolder;
using testing_support::WriteFileBytes;

TEST(WidePath, ReadsAnEscapeOnlyForACharacterThatTheCodePageCannotSpellAndMeansNothing) {
  const struct {
    const char* path;
    std::wstring wide;
  } cases[] = {
      {"a<U+1F600>.jpg", L"a\xD83D\xDE00.jpg"},
      {"<U+D55C><U+AE00>", L"\xD55C\xAE00"},  // 한글
      {"\x83\x5C<U+00E9>", L"\x30BD\x00E9"},  // ソé: the trail byte 0x5C is no '<'
      // Separators, colons, wildcards, quotes and controls stay as written: a path with '<'
      // names no file.
      {"..<U+005C>..<U+005C>x", L"..<U+005C>..<U+005C>x"},
      {"a<U+002F>b", L"a<U+002F>b"},
      {"C<U+003A>x", L"C<U+003A>x"},
      {"<U+002A>", L"<U+002A>"},
      {"<U+003F><U+0022><U+007C><U+003C><U+003E>", L"<U+003F><U+0022><U+007C><U+003C><U+003E>"},
      {"a<U+0000>b<U+001F><U+0085>", L"a<U+0000>b<U+001F><U+0085>"},
      // So do the dot and every other character the code page spells: one file, one name.
      {"<U+002E><U+002E>", L"<U+002E><U+002E>"},
      {"<U+0041>", L"<U+0041>"},
      {"<U+30A2>", L"<U+30A2>"},  // ア
      // A superscript digit would make a device of COM or LPT.
      {"COM<U+00B9>", L"COM<U+00B9>"},
      // A pair of surrogates has its own escape; escaped one by one it names nothing.
      {"<U+D83D><U+DE00>", L"\xD83D<U+DE00>"},
      {"<U+D83D>x<U+DE00>", L"\xD83Dx\xDE00"},
      {"<U+1F600", L"<U+1F600"},
  };
  for (const auto& c : cases) EXPECT_EQ(WidePath(c.path), c.wide) << c.path;
}

TEST(WidePath, ReadsBackEveryNameThatAListingGives) {
  for (const std::wstring& name : {std::wstring(L"\xD83D\xDE00.jpg"), std::wstring(L"\xD55C"),
                                   std::wstring(L"\x30A2\x00E9"), std::wstring(L"\xD800x")}) {
    EXPECT_EQ(WidePath(NarrowName(name)), name) << NarrowName(name);
  }
}

// A path that the seam is given, from any text, reaches only the file it names.
TEST(WidePath, NoEscapeLeadsTheFileFunctionsToAnotherFile) {
  ScratchFolder dir;
  testing_support::MakeFolders(dir / "box\\sub");
  WriteFileBytes(dir / "outside.txt", "the user's");
  testing_support::MakeFolders(dir / "outside");
  platform::Env& env = platform::env();
  for (const std::string& name :
       {"box\\..<U+005C>outside.txt", "box\\sub\\..<U+005C>..<U+005C>outside.txt",
        "box\\..<U+002F>outside.txt", "box<U+005C>..<U+005C>outside.txt"}) {
    std::string path = dir / name;
    EXPECT_FALSE(env.GetAttributes(path)) << name;
    EXPECT_FALSE(env.LookUpAttributes(path).attributes) << name;
    EXPECT_FALSE(env.ListEntries(path)) << name;
    EXPECT_FALSE(env.MakeOrdinary(path)) << name;
    EXPECT_FALSE(env.RemoveFile(path)) << name;
  }
  EXPECT_FALSE(env.RemoveFolder(dir / "box\\..<U+005C>outside"));
  EXPECT_FALSE(env.GetAttributes(dir / "outside.txt<U+003A>stream"));
  EXPECT_EQ(testing_support::ReadFileBytes(dir / "outside.txt"), "the user's");
  EXPECT_TRUE(Exists(dir / "outside"));

  // The escape still does what it is for.
  std::wstring emoji = WidePath(dir / "box\\<U+1F600>.jpg");
  HANDLE h = CreateFileW(emoji.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  CloseHandle(h);
  EXPECT_TRUE(env.GetAttributes(dir / "box\\<U+1F600>.jpg"));
  EXPECT_TRUE(env.RemoveFile(dir / "box\\<U+1F600>.jpg"));
  EXPECT_EQ(GetFileAttributesW(emoji.c_str()), INVALID_FILE_ATTRIBUTES);
}

// "a・b.txt" exists; "a", 0x81, " b.txt" is no valid text of the code page (0x81 needs a trail
// byte of 0x40 or above), and a lenient conversion reads it as that very file. Through the seam
// it names no file: nothing is read, written, copied, renamed or deleted through it.
TEST(Seam, APathOfInvalidBytesNamesNoFile) {
  ScratchFolder dir;
  const std::string existing = dir /
                               "a\x81\x45"
                               "b.txt";
  const std::string invalid = dir / "a\x81 b.txt";
  WriteFileBytes(existing, "the user's");
  platform::Env& env = platform::env();
  EXPECT_EQ(WidePath(invalid), L"");
  EXPECT_FALSE(env.OpenFile(invalid, platform::OpenMode::kRead));
  EXPECT_FALSE(env.OpenFile(invalid, platform::OpenMode::kCreate));
  EXPECT_FALSE(env.GetAttributes(invalid));
  EXPECT_FALSE(env.CopyFileTo(invalid, dir / "copy.txt", false));
  EXPECT_FALSE(env.CopyFileTo(dir / "copy.txt", invalid, false));
  EXPECT_FALSE(env.RenameFile(invalid, dir / "renamed.txt"));
  EXPECT_FALSE(env.RemoveFile(invalid));
  EXPECT_FALSE(env.WriteProfileString("S", "K", std::string("v"), invalid));
  EXPECT_EQ(env.ReadProfileString("S", "K", "none", 100, invalid), "none");
  EXPECT_EQ(testing_support::ReadFileBytes(existing), "the user's");
  EXPECT_FALSE(Exists(dir / "copy.txt"));
  EXPECT_FALSE(Exists(dir / "renamed.txt"));
}

}  // namespace

// Every operation of the seam reaches a file whose folder the code page cannot spell (🌸, 𠮷)
// and one whose path is past the system's limit of 260 characters, as it reaches any other.
TEST(Seam, ReachesNamesTheCodePageCannotSpellAndPathsPastTheLimit) {
  ScratchFolder dir;
  platform::Env& env = platform::env();
  const std::string folders[] = {
      dir / "<U+1F338>\x82\xa8\x89\xd4\x8c\xa9",  // 🌸お花見
      dir / "<U+20BB7>\x93\x63",                  // 𠮷田
      dir / (std::string(120, 'a') + "\\" + std::string(120, 'b') + "\\" + std::string(60, 'c')),
  };
  for (const std::string& folder : folders) {
    SCOPED_TRACE(folder);
    ASSERT_TRUE(env.MakeFolderPath(folder + "\\sub"));
    const std::string file = folder + "\\sub\\picture.jpg";
    auto out = env.OpenFile(file, platform::OpenMode::kCreate);
    ASSERT_TRUE(out);
    ASSERT_TRUE(out->Write("JFIF", 4));
    ASSERT_TRUE(out->Close());
    EXPECT_TRUE(env.CopyFileTo(file, folder + "\\copy.jpg", true));
    EXPECT_TRUE(env.RenameFile(folder + "\\copy.jpg", folder + "\\moved.jpg"));
    EXPECT_TRUE(env.RenameReplacing(folder + "\\moved.jpg", file));
    auto mapped = env.MapFileReadOnly(file);
    ASSERT_TRUE(mapped);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(mapped->data()), mapped->size()), "JFIF");
    mapped.reset();
    auto listed = env.ListEntries(folder + "\\sub\\*.jpg");
    ASSERT_TRUE(listed && listed->size() == 1u);
    EXPECT_EQ(listed->front().size, 4u);
    EXPECT_EQ(env.FullPathName(folder + "\\sub\\..\\x.jpg"), folder + "\\x.jpg");
    EXPECT_EQ(env.LongPath(file), file);
    EXPECT_TRUE(env.FreeSpace(folder));
    EXPECT_TRUE(env.RemoveFile(file));
    EXPECT_TRUE(env.RemoveFolder(folder + "\\sub"));
    EXPECT_FALSE(env.GetAttributes(folder + "\\sub"));
  }
}

// What the system cannot take comes back as too long, not as missing: a name past what a file
// system keeps, and a profile file past the limit, which the profile functions cannot reach.
TEST(Seam, APathNoSystemCanTakeIsTooLong) {
  ScratchFolder dir;
  platform::Env& env = platform::env();
  EXPECT_FALSE(env.OpenFile(dir / std::string(300, 'n'), platform::OpenMode::kCreate));
  EXPECT_EQ(env.LastFailureReason(), platform::FailureReason::kPathTooLong);
  const std::string deep = dir / (std::string(200, 'd') + "\\" + std::string(100, 'e'));
  ASSERT_TRUE(env.MakeFolderPath(deep));
  EXPECT_FALSE(env.WriteProfileString("S", "K", std::string("v"), deep + "\\s.ini"));
  EXPECT_EQ(env.LastFailureReason(), platform::FailureReason::kPathTooLong);
  EXPECT_EQ(env.ReadProfileString("S", "K", "none", 100, deep + "\\s.ini"), "none");
}
