// Whole migrations, the real library's Start and Clean included, of photo boxes whose folders the
// source product's settings, the registry or the user's choice in the list dialog spell in
// another way than the system's full form: with slashes, doubled or trailing separators, or a
// drive's root. Each must make exactly the albums that the plain spelling makes.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "albumstore/album_file.h"
#include "converter/conversion_driver.h"
#include "converter/extraction_library.h"
#include "include/plmr_data_conv.h"
#include "platform/env.h"
#include "runtime/headless_progress.h"
#include "tests/extraction/photo_box_files.h"
#include "tests/extraction/scripted_extraction_windows.h"
#include "tests/extraction/test_installation.h"
#include "tests/extraction/test_registry.h"
#include "tests/support/folder_tree.h"
#include "tests/support/program_in_folder.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/scripted_message_boxes.h"
#include "tests/support/show_text.h"

namespace {

using testing_support::FolderTree;
using testing_support::PictureSlot;
using testing_support::ScratchFolder;
using testing_support::WriteFileBytes;

// The extraction library compiled into this program: the real Start and Clean.
class InProcessLibrary : public QV::ExtractionLibrary {
 public:
  int Start(const char* listFilePath) override { return ::Start(listFilePath); }
  int Clean() override { return ::Clean(); }
};

// The temporary folder, where the list file goes, inside the test's folder: other test programs
// count the list files of the system's.
class TempFolderIn : public platform::EnvWrapper {
 public:
  explicit TempFolderIn(std::string folder)
      : EnvWrapper(platform::env()), folder_(std::move(folder)), scope_(*this) {
    testing_support::MakeFolders(folder_);
  }
  std::string TempFolder() override { return folder_; }

 private:
  std::string folder_;
  platform::ScopedEnv scope_;
};

// How a path is spelled to the source product's settings or in the list dialog.
using Spelling = std::function<std::string(const std::string&)>;

std::string Plain(const std::string& path) { return path; }
std::string Slashes(std::string path) {
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}
std::string DoubledSeparators(const std::string& path) {
  std::string doubled;
  for (char c : path) doubled += c == '\\' ? std::string("\\\\") : std::string(1, c);
  return doubled;
}

// What a migration made and said.
struct Migration {
  bool converted = false;
  std::vector<std::string> shown;
  std::vector<std::string> titles;  // the albums' titles, in the category's order
  FolderTree category;
};

// A machine with the source product's installation and an empty destination. The photo boxes
// are made known by the settings (folders) or by the user in the list dialog (files).
class SpelledMigration {
 public:
  SpelledMigration() : program_(dir_ / "program\\"), temp_(dir_ / "Temp\\") {
    WriteFileBytes(dir_ / "program\\Env\\DataConv\\DataConv.ini",
                   "[SYSTEM]\r\nDSTCATEGORYTITLE=Imported\r\nConfigFileNameInCategory=Album.ini\r\n"
                   "DstConfigCategorySw_Section=View\r\nDstConfigCategorySw_Label=Categories\r\n"
                   "[MESSAGE]\r\nERR_SRCDATAREADING=cannot read\r\n"
                   "ERR_MAINCOPYNODIRENTRY=no pictures\r\nERR_MAINCOPYSTOPPED=stopped\r\n"
                   "ERR_MAINCOPY=failed\r\nERR_MAKEDSTDIR=cannot make %s\r\n"
                   "SUCCESS_CONVERTED=Done: %s\r\n");
    testing_support::MakeFolders(dir_ / "Install");
  }

  const ScratchFolder& dir() const { return dir_; }

  // A photo box with its pictures; a record name's slash separates folders.
  void Box(const std::string& path, const testing_support::PhotoBoxSlots& slots) {
    std::string folder = path.substr(0, path.rfind('\\') + 1);
    testing_support::MakeFolders(folder);
    testing_support::WritePhotoBox(path, slots);
    for (const auto& slot : slots) {
      std::string name = *slot->name;
      std::replace(name.begin(), name.end(), '/', '\\');
      testing_support::MakeFolders((folder + name).substr(0, (folder + name).rfind('\\')));
      WriteFileBytes(folder + name, "picture " + name);
    }
  }

  // Folders as the source product's settings name them: each value a "PBox Path" of
  // "PBoxList.ini"; the registry's current box, when given.
  void Settings(const std::vector<std::optional<std::string>>& listed,
                std::optional<std::string> currentBox = std::nullopt) {
    WriteFileBytes(dir_ / "Install\\PBoxList.ini", testing_support::PhotoBoxListIni(listed));
    testing_support::RegistryKeyText key{"Software\\QRV\\PLMPBox\\path",
                                         {{"Install Path", dir_ / "Install"}}};
    if (currentBox) key.strings.push_back({"Current Box", *currentBox});
    registry_.emplace(testing_support::Regedit4({key}));
  }

  Migration Migrate(const std::vector<std::string>& addedInDialog = {}) {
    testing_support::AppDataIn appData(dir_ / "AppData");
    testing_support::ScriptedMessageBoxes boxes;
    testing_support::ScriptedExtractionWindows windows;
    windows.QueueListAnswer({true, {}, addedInDialog});
    HeadlessProgressRunner runner(std::chrono::milliseconds(1));
    ScopedProgressDialogRunner runnerScope(runner);
    InProcessLibrary library;
    QV::DestinationPaths paths;
    paths.configFile = QV::QV_String((dir_ / "Albrix.ini").c_str());
    paths.dataFolder = QV::QV_String((dir_ / "data").c_str());
    paths.categoryFileName = QV::QV_String("Category.ini");

    Migration migration;
    migration.converted = QV::RunConversion(nullptr, paths, library);
    migration.shown = boxes.texts();
    std::string category = dir_ / "data\\a00000\\";
    migration.category = testing_support::TreeOf(category);
    for (int album = 0;; ++album) {
      auto found = migration.category.find("a0000" + std::to_string(album) + "\\__album.fal");
      if (found == migration.category.end()) break;
      QV::QV_String title;
      std::string reason;
      EXPECT_TRUE(QV::ReadAlbumFile(found->second, title, reason)) << reason;
      migration.titles.push_back(testing_support::Show(title));
    }
    return migration;
  }

 private:
  ScratchFolder dir_;
  testing_support::ProgramInFolder program_;
  TempFolderIn temp_;
  std::optional<testing_support::TestRegistry> registry_;
};

// Two photo boxes: one with a picture in a sub-folder, whose record name holds a slash; the
// other named as the registry's current box or added in the list dialog.
void MakeFamilyAndTravel(SpelledMigration& machine) {
  machine.Box(machine.dir() / "Photos\\Family\\box.xpb",
              {PictureSlot{"a.jpg", "from the family box"}, PictureSlot{"b.jpg", std::nullopt},
               PictureSlot{"sub/x.jpg", std::nullopt}});
  machine.Box(machine.dir() / "Photos\\Travel\\trip.xpb", {PictureSlot{"beach.jpg", "sun"}});
}

Migration FoundAs(const Spelling& spell) {
  SpelledMigration machine;
  MakeFamilyAndTravel(machine);
  machine.Settings({spell(machine.dir() / "Photos\\Family")},
                   spell(machine.dir() / "Photos\\Travel"));
  return machine.Migrate();
}

Migration AddedAs(const Spelling& spell) {
  SpelledMigration machine;
  MakeFamilyAndTravel(machine);
  machine.Settings({});
  return machine.Migrate({spell(machine.dir() / "Photos\\Family\\box.xpb"),
                          spell(machine.dir() / "Photos\\Travel\\trip.xpb")});
}

void ExpectSameAlbums(const Migration& spelled, const Migration& plain, const std::string& name) {
  EXPECT_TRUE(spelled.converted) << name;
  EXPECT_EQ(spelled.shown, plain.shown) << name;
  EXPECT_EQ(spelled.titles, plain.titles) << name;
  EXPECT_TRUE(spelled.category == plain.category)
      << name << ":\n"
      << testing_support::TreeDifferences(plain.category, spelled.category);
}

TEST(SpelledPhotoBoxFolders, MigrateExactlyTheAlbumsOfThePlainSpelling) {
  const Migration plain = FoundAs(Plain);
  ASSERT_TRUE(plain.converted);
  EXPECT_EQ(plain.shown, std::vector<std::string>{"Done: Imported"});
  // The picture of the sub-folder in an album of its own, titled with its folder's name.
  EXPECT_EQ(plain.titles, (std::vector<std::string>{"Family", "sub", "Travel"}));
  EXPECT_TRUE(plain.category.count("a00001\\DCIM\\100QVIMG\\x.jpg"));
  EXPECT_TRUE(plain.category.count("a00000\\a.fzt"));
  EXPECT_TRUE(plain.category.count("a00002\\beach.fzt"));

  const struct {
    const char* name;
    Spelling spell;
  } spellings[] = {
      {"slashes", Slashes},
      {"doubled separators", DoubledSeparators},
      {"a trailing backslash", [](const std::string& path) { return path + "\\"; }},
      {"two trailing backslashes", [](const std::string& path) { return path + "\\\\"; }},
      {"a trailing slash", [](const std::string& path) { return path + "/"; }},
  };
  for (const auto& spelling : spellings) {
    ExpectSameAlbums(FoundAs(spelling.spell), plain, std::string("found with ") + spelling.name);
  }
  ExpectSameAlbums(AddedAs(Plain), plain, "added in the list dialog");
  ExpectSameAlbums(AddedAs(Slashes), plain, "added with slashes");
  ExpectSameAlbums(AddedAs(DoubledSeparators), plain, "added with doubled separators");
}

// A photo box in a drive's root: its pictures get an album titled with the drive.
TEST(SpelledPhotoBoxFolders, ADrivesRootGivesAnAlbumTitledWithTheDrive) {
#ifdef _WIN32
  GTEST_SKIP() << "a drive of the test's own is made in the host build, where a drive is a folder";
#else
  const std::string root = "Q:\\";  // a drive no other test uses
  auto migrateFrom = [&](const std::string& listed) {
    testing_support::RemoveFolderTree(root);
    SpelledMigration machine;
    machine.Box(root + "box.xpb", {PictureSlot{"pic.jpg", "at the root"},
                                   PictureSlot{"sub/deeper.jpg", std::nullopt}});
    machine.Settings({listed});
    Migration migration = machine.Migrate();
    testing_support::RemoveFolderTree(root);
    return migration;
  };
  const Migration plain = migrateFrom(root);
  ASSERT_TRUE(plain.converted);
  EXPECT_EQ(plain.titles, (std::vector<std::string>{"Q:", "sub"}));
  EXPECT_EQ(plain.category.at("a00000\\DCIM\\100QVIMG\\pic.jpg"), "picture pic.jpg");
  EXPECT_TRUE(plain.category.count("a00000\\pic.fzt"));
  for (std::string listed : {"Q:/", "Q:\\\\", "Q:", "Q:\\.\\"}) {
    ExpectSameAlbums(migrateFrom(listed), plain, "the root listed as " + listed);
  }
#endif
}

}  // namespace
