// Discovery on a test installation: editions in the registry, their install folders with
// "PBoxList.ini", and photo-box folders with photo-box files.
#include <gtest/gtest.h>

#include <algorithm>

#include "extraction/extraction_context.h"
#include "extraction/path_helpers.h"
#include "platform/env.h"
#include "tests/extraction/photo_box_files.h"
#include "tests/extraction/test_installation.h"
#include "tests/extraction/test_registry.h"
#include "tests/support/folder_link.h"
#include "tests/support/scratch_folder.h"

namespace {

using extraction::ExtractionContext;
using testing_support::PhotoBoxListIni;
using testing_support::PictureSlot;
using testing_support::Regedit4;
using testing_support::RegistryKeyText;
using testing_support::ScratchFolder;
using testing_support::TestRegistry;
using testing_support::WriteFileBytes;
using testing_support::WritePhotoBox;

using Paths = std::vector<std::string>;

// Edition keys of the string table: デジカメPelmarV6 and V5 フォトボックス, and two others.
const std::string kV6 =
    "Kaltor\\\x83"
    "f\x83W\x83J\x83\x81PelmarV6 \x83t\x83H\x83g\x83{\x83"
    "b\x83N\x83X";
const std::string kV5 =
    "Kaltor\\\x83"
    "f\x83W\x83J\x83\x81PelmarV5 \x83t\x83H\x83g\x83{\x83"
    "b\x83N\x83X";
const std::string kQrv = "QRV\\PLMPBox";
const std::string kKa = "Kaltor\\Lumeno Print And Album(KA) PhotoBox";
const std::string kSo = "\x83\x5C";  // ソ, whose trail byte is the backslash

std::string PathsKey(const std::string& edition) { return "Software\\" + edition + "\\path"; }

void AddBox(const std::string& path) {
  testing_support::MakeFolders(extraction::DirectoryOf(path));
  WritePhotoBox(path, {PictureSlot{"pic.jpg", "comment"}});
}

TEST(Discovery, FindsTheFoldersAndFilesOfEveryInstalledEdition) {
  ScratchFolder dir;
  std::string install = dir / "Install\\";
  std::string boxes = dir / "Boxes\\";
  testing_support::MakeFolders(install);
  // Sections PBox0 to PBox2 are read; PBox3 is missing, so PBox4 is not. PBox1 is PBox0 in
  // other letters without its backslash; PBox2 does not exist and is listed all the same.
  std::string lowerOne = dir / "boxes\\one";
  for (char& c : lowerOne) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  WriteFileBytes(install + "PBoxList.ini", PhotoBoxListIni({boxes + "One", lowerOne, boxes + "Gone",
                                                            std::nullopt, boxes + "Unread"}));
  AddBox(boxes + "One\\a.xpb");
  AddBox(boxes + "One\\b.Xpb");      // the extension in any case
  AddBox(boxes + "One\\c.xpb.bak");  // not a photo-box file
  AddBox(boxes + "One\\Sub\\nested.xpb");
  AddBox(boxes + "Unread\\unread.xpb");
  AddBox(boxes + "Default\\d.xpb");
  AddBox(boxes + "Box" + kSo + "\\so.xpb");
  WriteFileBytes(boxes + "file.txt", "not a folder");

  TestRegistry registry(Regedit4({
      // Two editions share one install folder: its list is read twice, its folders kept once.
      {PathsKey(kV6),
       {{"Install Path", install},
        {"Default Box", boxes + "Default"},
        {"Current Box", boxes + "One"}}},
      {PathsKey(kV5), {{"Default Box", boxes + "Box" + kSo}}},
      {PathsKey(kQrv),
       {{"Install Path", dir / "Install"},
        {"Default Box", boxes + "Missing"},
        {"Current Box", boxes + "file.txt"}}},
      // An install path that is no string counts as absent; a sub-folder of a listed folder
      // is searched again, but its files are listed once.
      {PathsKey(kKa),
       {{"Default Box", boxes + "One\\Sub\\"}},
       {{"Install Path", "hex(2):43,3a,5c,00"}}},
  }));

  ExtractionContext context;
  Paths installs;
  EXPECT_EQ(context.CollectInstallFolders(installs), 2);
  EXPECT_EQ(installs, (Paths{install, install}));

  context.FindPhotoBoxes();
  // A folder that is not there (a drive not connected) is listed and named as not reached; a
  // value that names a file is no folder.
  EXPECT_EQ(context.photoBoxFolders,
            (Paths{boxes + "One\\", boxes + "Gone\\", boxes + "Default\\",
                   boxes + "Box" + kSo + "\\", boxes + "Missing\\", boxes + "One\\Sub\\"}));
  EXPECT_EQ(context.unreachableFolders, (Paths{boxes + "Gone\\", boxes + "Missing\\"}));
  // Folder by folder; within the first, depth first in the order the file system lists the
  // entries, so the sub-folder's file may come before, between or after a.xpb and b.Xpb.
  ASSERT_EQ(context.photoBoxFiles.size(), 5u);
  Paths first(context.photoBoxFiles.begin(), context.photoBoxFiles.begin() + 3);
  std::sort(first.begin(), first.end());
  EXPECT_EQ(first,
            (Paths{boxes + "One\\Sub\\nested.xpb", boxes + "One\\a.xpb", boxes + "One\\b.Xpb"}));
  EXPECT_EQ(context.photoBoxFiles[3], boxes + "Default\\d.xpb");
  EXPECT_EQ(context.photoBoxFiles[4], boxes + "Box" + kSo + "\\so.xpb");
}

// The converter cuts the list lines at backslashes: a folder spelled with slashes or doubled
// separators is listed, and its files found, in the system's full form.
TEST(Discovery, ListsEveryFolderInItsFullForm) {
  ScratchFolder dir;
  std::string install = dir / "Install\\";
  std::string boxes = dir / "Boxes\\";
  std::string slashed = boxes;
  std::replace(slashed.begin(), slashed.end(), '\\', '/');
  testing_support::MakeFolders(install);
  WriteFileBytes(install + "PBoxList.ini",
                 PhotoBoxListIni({boxes + "One\\\\", slashed + "Two", boxes + "Three/",
                                  boxes + "\\One", boxes + kSo + "//"}));
  for (std::string box : {"One\\a.xpb", "Two\\b.xpb", "Three\\c.xpb", "Four\\d.xpb"}) {
    AddBox(boxes + box);
  }
  AddBox(boxes + kSo + "\\so.xpb");
  TestRegistry registry(Regedit4({{PathsKey(kQrv),
                                   {{"Install Path", install},
                                    {"Default Box", boxes + "Two\\\\"},
                                    {"Current Box", slashed + "Four//"}}}}));

  ExtractionContext context;
  context.FindPhotoBoxes();
  EXPECT_EQ(context.photoBoxFolders, (Paths{boxes + "One\\", boxes + "Two\\", boxes + "Three\\",
                                            boxes + kSo + "\\", boxes + "Four\\"}));
  EXPECT_EQ(context.photoBoxFiles,
            (Paths{boxes + "One\\a.xpb", boxes + "Two\\b.xpb", boxes + "Three\\c.xpb",
                   boxes + kSo + "\\so.xpb", boxes + "Four\\d.xpb"}));
}

TEST(Discovery, NoEditionInstalledFindsNothing) {
  TestRegistry registry(
      Regedit4({{"Software\\Kaltor\\Other Product\\path", {{"Install Path", "C:\\"}}}}));
  ExtractionContext context;
  context.FindPhotoBoxes();
  EXPECT_TRUE(context.photoBoxFolders.empty());
  EXPECT_TRUE(context.photoBoxFiles.empty());
}

TEST(Discovery, IsKnownFolderComparesAbsolutePathsWithoutLetterCase) {
  ScratchFolder dir;
  Paths list{dir / "Box\\", dir / "Other\\" + kSo + "\\"};
  EXPECT_TRUE(extraction::IsKnownFolder(list, dir / "Box"));
  EXPECT_TRUE(extraction::IsKnownFolder(list, dir / "BOX\\"));
  EXPECT_TRUE(extraction::IsKnownFolder(list, dir / "Other\\..\\Box"));
  EXPECT_TRUE(extraction::IsKnownFolder(list, dir / "other\\" + kSo));
  EXPECT_TRUE(extraction::IsKnownFolder(list, dir / "Box//"));
  EXPECT_TRUE(extraction::IsKnownFolder(list, dir / "Other\\\\" + kSo + "\\\\"));
  EXPECT_FALSE(extraction::IsKnownFolder(list, dir / "Box2"));
  EXPECT_FALSE(extraction::IsKnownFolder(list, dir / "Other"));
  EXPECT_FALSE(extraction::IsKnownFolder({}, dir / "Box"));
}

TEST(Discovery, SearchDoesNotFollowLinksIntoFolders) {
  ScratchFolder dir;
  AddBox(dir / "Boxes\\One\\a.xpb");
  AddBox(dir / "Elsewhere\\e.xpb");
  if (!testing_support::MakeFolderLink(dir / "Boxes\\One\\loop", dir / "Boxes") ||
      !testing_support::MakeFolderLink(dir / "Boxes\\One\\away", dir / "Elsewhere")) {
    GTEST_SKIP() << "this system makes no links to folders";
  }
  ExtractionContext context;
  context.SearchFolder(dir / "Boxes\\");
  EXPECT_EQ(context.photoBoxFiles, Paths{dir / "Boxes\\One\\a.xpb"});
  testing_support::RemoveFolderLink(dir / "Boxes\\One\\loop");
  testing_support::RemoveFolderLink(dir / "Boxes\\One\\away");
}

// One folder reached by two paths (a junction such as "C:\Documents and Settings", a link, a
// mapped drive) is one photo-box folder: listed once, and searched once, also when one path leads
// to it below another listed folder.
TEST(Discovery, AFolderReachedByTwoPathsIsOne) {
  ScratchFolder dir;
  std::string install = dir / "Install\\";
  testing_support::MakeFolders(install);
  AddBox(dir / "Boxes\\One\\a.xpb");
  AddBox(dir / "Boxes\\Two\\b.xpb");
  if (!testing_support::MakeFolderLink(dir / "ToOne", dir / "Boxes\\One") ||
      !testing_support::MakeFolderLink(dir / "ToBoxes", dir / "Boxes")) {
    GTEST_SKIP() << "this system makes no links to folders";
  }
  WriteFileBytes(install + "PBoxList.ini",
                 PhotoBoxListIni({dir / "Boxes\\One", dir / "ToOne", dir / "ToBoxes"}));
  TestRegistry registry(Regedit4(
      {{PathsKey(kQrv), {{"Install Path", install}, {"Default Box", dir / "Boxes\\Two"}}}}));

  ExtractionContext context;
  context.FindPhotoBoxes();
  testing_support::RemoveFolderLink(dir / "ToOne");
  testing_support::RemoveFolderLink(dir / "ToBoxes");
  EXPECT_EQ(context.photoBoxFolders,
            (Paths{dir / "Boxes\\One\\", dir / "ToBoxes\\", dir / "Boxes\\Two\\"}));
  // Two is searched below ToBoxes, where One is passed over as searched already.
  EXPECT_EQ(context.photoBoxFiles, (Paths{dir / "Boxes\\One\\a.xpb", dir / "ToBoxes\\Two\\b.xpb"}));
}

// Reports the folders of one name as links to folders, as a junction is listed; so the link
// rule runs in both builds, also where the system makes no links.
class FoldersNamedLinkAreLinks : public platform::EnvWrapper {
 public:
  FoldersNamedLinkAreLinks() : EnvWrapper(platform::env()), scope_(*this) {}
  std::optional<std::vector<platform::DirEntry>> ListEntries(const std::string& pattern) override {
    auto entries = target().ListEntries(pattern);
    if (!entries) return entries;
    for (auto& entry : *entries) {
      if (entry.name == "link") entry.attributes.link = true;
    }
    return entries;
  }

 private:
  platform::ScopedEnv scope_;
};

TEST(Discovery, SearchPassesOverFoldersListedAsLinks) {
  ScratchFolder dir;
  AddBox(dir / "Boxes\\a.xpb");
  AddBox(dir / "Boxes\\link\\through-link.xpb");
  AddBox(dir / "Boxes\\real\\real.xpb");
  FoldersNamedLinkAreLinks links;
  ExtractionContext context;
  context.SearchFolder(dir / "Boxes\\");
  std::sort(context.photoBoxFiles.begin(), context.photoBoxFiles.end());
  EXPECT_EQ(context.photoBoxFiles, (Paths{dir / "Boxes\\a.xpb", dir / "Boxes\\real\\real.xpb"}));
}

TEST(Discovery, AFolderThatCannotBeListedContributesNothing) {
  ScratchFolder dir;
  ExtractionContext context;
  context.SearchFolder(dir / "Missing\\");
  WriteFileBytes(dir / "file.xpb", "x");
  context.SearchFolder(dir / "file.xpb\\");
  EXPECT_TRUE(context.photoBoxFiles.empty());
}

}  // namespace
