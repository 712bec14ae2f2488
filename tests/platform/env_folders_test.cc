// The seam's folder operations that both builds must answer alike: absolute paths of any length,
// folder paths made with all their levels, the user's special folders, what a file is known by.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/env.h"
#include "tests/support/folder_link.h"
#include "tests/support/scratch_folder.h"

namespace {

using platform::env;
using testing_support::ScratchFolder;

TEST(EnvFolders, FullPathNameResolvesDotsAndKeepsTheTrailingBackslash) {
  ScratchFolder dir;
  EXPECT_EQ(env().FullPathName(dir / "a\\.\\b\\..\\c\\"), dir / "a\\c\\");
  EXPECT_EQ(env().FullPathName(dir / "a/b"), dir / "a\\b");
  EXPECT_EQ(env().FullPathName(dir / "\x83\x5C\\..\\x"), dir / "x");  // ソ is one name
  // Past the system's old limit of 260 as short.
  std::string deep = dir.path() + std::string(300, 'x') + "\\..\\" + std::string(200, 'y');
  EXPECT_EQ(env().FullPathName(deep), dir.path() + std::string(200, 'y'));
}

TEST(EnvFolders, MakeFolderPathMakesEveryMissingLevel) {
  ScratchFolder dir;
  EXPECT_TRUE(env().MakeFolderPath(dir / "a\\b\\\x83\x5C\\c\\"));
  EXPECT_TRUE(env().GetAttributes(dir / "a\\b\\\x83\x5C\\c")->folder);
  EXPECT_TRUE(env().MakeFolderPath(dir / "a\\b"));  // already there
  testing_support::WriteFileBytes(dir / "file", "x");
  EXPECT_FALSE(env().MakeFolderPath(dir / "file\\sub"));
}

TEST(EnvFolders, TheUsersSpecialFoldersExist) {
  for (auto which :
       {platform::SpecialFolder::kApplicationData, platform::SpecialFolder::kDocuments}) {
    auto folder = env().SpecialFolderPath(which);
    ASSERT_TRUE(folder);
    EXPECT_NE(folder->back(), '\\');
    EXPECT_TRUE(env().GetAttributes(*folder)->folder) << *folder;
  }
  EXPECT_NE(env().SpecialFolderPath(platform::SpecialFolder::kApplicationData),
            env().SpecialFolderPath(platform::SpecialFolder::kDocuments));
}

// Every path to a file or folder gives its identity, a link's included; another gives another.
TEST(EnvFolders, APathsIdentityIsItsFilesWhateverThePath) {
  ScratchFolder dir;
  testing_support::MakeFolders(dir / "a\\sub");
  testing_support::WriteFileBytes(dir / "a\\p.jpg", "p");
  testing_support::WriteFileBytes(dir / "a\\q.jpg", "q");
  auto folder = env().IdentityOf(dir / "a");
  ASSERT_TRUE(folder);
  EXPECT_EQ(env().IdentityOf(dir / "a\\"), folder);
  EXPECT_EQ(env().IdentityOf(dir / "a\\sub\\.."), folder);
  EXPECT_NE(env().IdentityOf(dir / "a\\sub"), folder);
  EXPECT_EQ(env().IdentityOf(dir / "a\\p.jpg"), env().IdentityOf(dir / "a\\p.jpg"));
  EXPECT_NE(env().IdentityOf(dir / "a\\p.jpg"), env().IdentityOf(dir / "a\\q.jpg"));
  EXPECT_FALSE(env().IdentityOf(dir / "gone"));
  // The index alone is the identity's, whichever path leads to the file.
  EXPECT_EQ(env().IndexOf(dir / "a\\sub"), env().IdentityOf(dir / "a\\sub")->index);
  EXPECT_EQ(env().IndexOf(dir / "a\\p.jpg"), env().IdentityOf(dir / "a\\p.jpg")->index);
  EXPECT_FALSE(env().IndexOf(dir / "gone"));
  if (testing_support::MakeFolderLink(dir / "link", dir / "a")) {
    EXPECT_EQ(env().IdentityOf(dir / "link"), folder);
    EXPECT_EQ(env().IdentityOf(dir / "link\\sub"), env().IdentityOf(dir / "a\\sub"));
    EXPECT_EQ(env().IndexOf(dir / "link\\sub"), env().IndexOf(dir / "a\\sub"));
    testing_support::RemoveFolderLink(dir / "link");
  }
}

// Learnt from a file of its own that does not stay: the folder is left as it was.
TEST(EnvFolders, TheAllocationUnitIsAPowerOfTwoAndLeavesTheFolderAsItWas) {
  ScratchFolder dir;
  testing_support::WriteFileBytes(dir / "mine.txt", "x");
  auto unit = env().AllocationUnit(dir.path());
  ASSERT_TRUE(unit);
  EXPECT_GE(*unit, 512u);
  EXPECT_EQ(*unit & (*unit - 1), 0u) << *unit;
  auto entries = env().ListEntries(dir / "*.*");
  ASSERT_TRUE(entries);
  std::vector<std::string> names;
  for (const auto& entry : *entries) {
    if (entry.name != "." && entry.name != "..") names.push_back(entry.name);
  }
  EXPECT_EQ(names, std::vector<std::string>{"mine.txt"});
}

}  // namespace
