// The path helpers on plain paths, on drive-relative ones and on Shift-JIS names whose trail
// byte equals the backslash.
#include "extraction/path_helpers.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/env.h"
#include "tests/support/scratch_folder.h"

namespace {

using extraction::PathKind;

// "ソ" in code page 932: its trail byte is 0x5C, the backslash.
const std::string kSo = "\x83\x5C";

// In each row directory and fileName joined give the path back, since the directory keeps its
// separator or colon. "C:a.xpb" splits into "C:" and "a.xpb", and a bare name has an empty
// directory.
struct SplitCase {
  std::string path;
  std::string directory;
  std::string fileName;
  bool trailingSeparator;
};

// The rows ending in kSo finish with the byte 0x5C, so a plain search from the end for a backslash
// would cut the character in two and leave an empty file name. The doubled one checks that lead
// and trail bytes are still paired after another such character.
TEST(PathHelpers, SplitsAtTheLastSeparatorCharacter) {
  const SplitCase cases[] = {
      {"C:\\Box\\a.xpb", "C:\\Box\\", "a.xpb", false},
      {"C:a.xpb", "C:", "a.xpb", false},
      {"C:/Box/a.xpb", "C:/Box/", "a.xpb", false},
      {"a.xpb", "", "a.xpb", false},
      {"C:\\Box\\", "C:\\Box\\", "", true},
      {"C:\\Box/", "C:\\Box/", "", true},
      {"C:", "C:", "", false},  // a colon ends the drive but is no trailing separator
      {"", "", "", false},
      {"C:\\" + kSo + "\\a.xpb", "C:\\" + kSo + "\\", "a.xpb", false},
      {"C:\\Box\\" + kSo, "C:\\Box\\", kSo, false},
      {"C:\\Box\\" + kSo + kSo, "C:\\Box\\", kSo + kSo, false},
  };
  for (const SplitCase& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(extraction::DirectoryOf(c.path), c.directory);
    EXPECT_EQ(extraction::FileNameOf(c.path), c.fileName);
    EXPECT_EQ(extraction::HasTrailingSeparator(c.path), c.trailingSeparator);
  }
}

// Both overloads run on the same rows: the std::string grows, the fixed buffer is edited in place
// and reports success. A colon does not count as an ending separator, so "C:" becomes "C:\", while
// a final slash is kept and not replaced.
TEST(PathHelpers, AppendSeparatorAddsOneBackslashOnlyWhereNoneEnds) {
  const std::pair<std::string, std::string> cases[] = {
      {"C:\\Box", "C:\\Box\\"},
      {"C:\\Box\\", "C:\\Box\\"},
      {"C:\\Box/", "C:\\Box/"},
      {"C:", "C:\\"},
      {"", "\\"},
      {"C:\\" + kSo, "C:\\" + kSo + "\\"},
      {"C:\\" + kSo + "\\", "C:\\" + kSo + "\\"},
  };
  for (const auto& [path, expected] : cases) {
    SCOPED_TRACE(path);
    std::string grown = path;
    extraction::AppendSeparator(grown);
    EXPECT_EQ(grown, expected);
    // The zero fill supplies the NUL, because memcpy brings over only the path's own characters.
    char buffer[extraction::kPathBufferSize] = {};
    std::memcpy(buffer, path.data(), path.size());
    EXPECT_TRUE(extraction::AppendSeparator(buffer));
    EXPECT_EQ(std::string(buffer), expected);
  }
}

TEST(PathHelpers, FixedBufferKeepsAPathThatLeavesNoRoom) {
  char buffer[extraction::kPathBufferSize];
  std::string full(extraction::kPathBufferSize - 1, 'a');  // 259 characters and the NUL
  std::memcpy(buffer, full.c_str(), full.size() + 1);
  EXPECT_FALSE(extraction::AppendSeparator(buffer));
  EXPECT_EQ(std::string(buffer), full);

  // With 258 characters the backslash takes index 258 and the NUL index 259, the last one in the
  // buffer.
  full.pop_back();
  std::memcpy(buffer, full.c_str(), full.size() + 1);
  EXPECT_TRUE(extraction::AppendSeparator(buffer));
  EXPECT_EQ(std::string(buffer), full + "\\");
}

// Dot segments are resolved too: in "C:\Box/\sub\..\a.xpb" the mixed pair shrinks to one backslash
// and ".." removes "sub".
TEST(PathHelpers, FullFormHasBackslashesAloneAndNoneDoubled) {
  const std::pair<std::string, std::string> files[] = {
      {"C:\\Box\\a.xpb", "C:\\Box\\a.xpb"},
      {"C:/Box/a.xpb", "C:\\Box\\a.xpb"},
      {"C:\\Box\\\\a.xpb", "C:\\Box\\a.xpb"},
      {"C:\\Box/\\sub\\..\\a.xpb", "C:\\Box\\a.xpb"},
      {"D:/box.xpb", "D:\\box.xpb"},
      {"C:\\" + kSo + "/" + kSo + "\\a.xpb", "C:\\" + kSo + "\\" + kSo + "\\a.xpb"},
  };
  for (const auto& [path, full] : files) EXPECT_EQ(extraction::FullPath(path), full) << path;

  // Folder results end in exactly one backslash. A bare "D:" must give the drive's root, not the
  // current folder of that drive.
  const std::pair<std::string, std::string> folders[] = {
      {"C:\\Box", "C:\\Box\\"}, {"C:\\Box\\", "C:\\Box\\"},
      {"C:/Box/", "C:\\Box\\"}, {"C:\\Box\\\\", "C:\\Box\\"},
      {"D:", "D:\\"},           {"D:/", "D:\\"},
      {"D:\\\\", "D:\\"},       {"C:\\" + kSo, "C:\\" + kSo + "\\"},
  };
  for (const auto& [folder, full] : folders) {
    EXPECT_EQ(extraction::FullFolderPath(folder), full) << folder;
  }
}

TEST(PathHelpers, FullFormOfAPathPastTheOldLimitHasSingleBackslashes) {
  const std::string longName(extraction::kPathBufferSize, 'a');
  EXPECT_EQ(extraction::FullPath("C:\\" + longName + "//sub\\\\" + kSo + "/a.xpb"),
            "C:\\" + longName + "\\sub\\" + kSo + "\\a.xpb");
  EXPECT_EQ(extraction::FullFolderPath("\\\\server//share\\" + longName + "/"),
            "\\\\server\\share\\" + longName + "\\");
}

TEST(PathHelpers, WithBackslashesTurnsSlashesOnly) {
  EXPECT_EQ(extraction::WithBackslashes("sub/x.jpg"), "sub\\x.jpg");
  // Separators are exchanged one for one and never merged, so "//" becomes two backslashes, unlike
  // in FullPath.
  EXPECT_EQ(extraction::WithBackslashes("a//b\\c/"), "a\\\\b\\c\\");
  EXPECT_EQ(extraction::WithBackslashes(kSo + "/" + kSo), kSo + "\\" + kSo);
  EXPECT_EQ(extraction::WithBackslashes("plain.jpg"), "plain.jpg");
}

// Reports every file as offline, as a file whose contents live elsewhere is.
class OfflineFiles : public platform::EnvWrapper {
 public:
  // The base is constructed before scope_, so platform::env() is read while the earlier
  // environment is still in place and target() leads there, not back to this object.
  OfflineFiles() : EnvWrapper(platform::env()), scope_(*this) {}
  platform::AttributeLookup LookUpAttributes(const std::string& path) override {
    platform::AttributeLookup found = target().LookUpAttributes(path);
    // Folders and lookups that found no attributes pass through unchanged, so only existing files
    // turn offline.
    if (found.attributes && !found.attributes->folder) found.attributes->offline = true;
    return found;
  }

 private:
  platform::ScopedEnv scope_;
};

TEST(PathHelpers, PathKindTellsMissingFromUnreadable) {
  testing_support::ScratchFolder dir;
  testing_support::WriteFileBytes(dir / "file.jpg", "x");
  testing_support::MakeFolders(dir / "folder");
  EXPECT_EQ(extraction::GetPathKind(dir / "file.jpg"), PathKind::File);
  EXPECT_EQ(extraction::GetPathKind(dir / "folder"), PathKind::Folder);
  EXPECT_EQ(extraction::GetPathKind(dir / "missing.jpg"), PathKind::Missing);
  // A missing parent folder is not the file system's "file not found".
  EXPECT_EQ(extraction::GetPathKind(dir / "missing\\file.jpg"), PathKind::Unreadable);
  EXPECT_EQ(extraction::GetPathKind(dir / "file.jpg\\inside.jpg"), PathKind::Unreadable);
  // From here to the end of the test the lookups go through the wrapper, so the same file changes
  // its kind and the folder does not.
  OfflineFiles offline;
  EXPECT_EQ(extraction::GetPathKind(dir / "file.jpg"), PathKind::OfflineFile);
  EXPECT_EQ(extraction::GetPathKind(dir / "folder"), PathKind::Folder);
}

}  // namespace
