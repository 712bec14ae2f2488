// Clean on logs written by hand: what it removes, what it leaves, and how it reads the log.
#include <gtest/gtest.h>

#include "extraction/extraction_context.h"
#include "include/plmr_data_conv.h"
#include "platform/env.h"
#include "tests/extraction/test_installation.h"
#include "tests/extraction/work_folders_are_links.h"
#include "tests/support/scratch_folder.h"

namespace {

using testing_support::AppDataIn;
using testing_support::Exists;
using testing_support::ScratchFolder;
using testing_support::WriteFileBytes;

class CleanUp : public testing::Test {
 protected:
  CleanUp() : appData_(dir_ / "AppData") {
    testing_support::MakeFolders(dir_ / "AppData\\Kaltor\\Melvato");
  }
  void WriteLog(const std::string& text) { WriteFileBytes(appData_.LogPath(), text); }

  ScratchFolder dir_;
  AppDataIn appData_;
};

TEST_F(CleanUp, DeletesTheFilesOfAWorkFolderButNoSubFolder) {
  testing_support::MakeFolders(dir_ / "Box\\_tmp\\sub");
  WriteFileBytes(dir_ / "Box\\_tmp\\a.jpg.txt", "a");
  WriteFileBytes(dir_ / "Box\\_tmp\\not ours.dat", "b");
  WriteFileBytes(dir_ / "Box\\_tmp\\sub\\inner.txt", "c");
  WriteLog(dir_ / "Box\\box.xpb\r\n");
  EXPECT_EQ(Clean(), 1);
  EXPECT_FALSE(Exists(dir_ / "Box\\_tmp\\a.jpg.txt"));
  EXPECT_FALSE(Exists(dir_ / "Box\\_tmp\\not ours.dat"));
  EXPECT_TRUE(Exists(dir_ / "Box\\_tmp\\sub\\inner.txt"));
  EXPECT_FALSE(Exists(appData_.LogPath()));
}

// The extraction writes nothing through a link of the work folder's name, so the link is left as
// the user made it, and what it leads to; also when a look-up of the link fails first, which must
// not let it pass for a folder to empty.
TEST_F(CleanUp, AWorkFolderThatIsALinkIsLeftAlone) {
  for (int failedLookUps : {0, 1, 4}) {
    SCOPED_TRACE(failedLookUps);
    testing_support::MakeFolders(dir_ / "Box\\_tmp");
    testing_support::MakeFolders(dir_ / "Empty\\_tmp");
    WriteFileBytes(dir_ / "Box\\_tmp\\elsewhere.jpg", "a");
    WriteLog(dir_ / "Box\\box.xpb\r\n" + dir_ / "Empty\\box.xpb\r\n");
    testing_support::WorkFoldersAreLinks links(failedLookUps);
    EXPECT_EQ(Clean(), 1);
    EXPECT_TRUE(Exists(dir_ / "Box\\_tmp\\elsewhere.jpg"));
    EXPECT_TRUE(Exists(dir_ / "Empty\\_tmp"));
    EXPECT_FALSE(Exists(appData_.LogPath()));
  }
}

TEST_F(CleanUp, ReadsEveryLineAndSkipsEmptyOnes) {
  for (std::string name : {"A", "B", "C"}) {
    testing_support::MakeFolders(dir_ / name + "\\_tmp");
    WriteFileBytes(dir_ / name + "\\_tmp\\pic.jpg.txt", name);
  }
  // Two boxes of one folder share a work folder; the last line has no line end; a lone LF also
  // ends a line.
  WriteLog(dir_ / "A\\a.xpb\r\n" + dir_ / "A\\a2.xpb\r\n\r\n" + dir_ / "B\\b.xpb\n" +
           dir_ / "Missing\\m.xpb\r\n" + dir_ / "C\\c.xpb");
  extraction::ExtractionContext context;
  EXPECT_EQ(context.CleanWorkAreas(), 1);
  EXPECT_EQ(context.photoBoxFiles,
            (std::vector<std::string>{dir_ / "A\\a.xpb", dir_ / "A\\a2.xpb", "", dir_ / "B\\b.xpb",
                                      dir_ / "Missing\\m.xpb", dir_ / "C\\c.xpb"}));
  for (std::string name : {"A", "B", "C"}) EXPECT_FALSE(Exists(dir_ / name + "\\_tmp"));
}

TEST_F(CleanUp, WithoutALogNothingIsRemoved) {
  testing_support::MakeFolders(dir_ / "Box\\_tmp");
  EXPECT_EQ(Clean(), 0);
  EXPECT_TRUE(Exists(dir_ / "Box\\_tmp"));
}

// A box whose work folder is there already is left out: that folder is not the run's, and a
// clean-up after an abrupt end must not empty it.
TEST_F(CleanUp, WriteCleanupLogMakesTheFolderAndNamesTheBoxesWithoutAWorkFolder) {
  ScratchFolder other;
  AppDataIn fresh(other / "Fresh\\Roaming");
  testing_support::MakeFolders(other / "Taken\\_tmp");
  extraction::ExtractionContext context;
  context.photoBoxFiles = {"C:\\a.xpb", other / "Taken\\t.xpb", "D:\\\x83\x5C\\b.xpb"};
  EXPECT_EQ(context.WriteCleanupLog(), 1);
  EXPECT_EQ(testing_support::ReadFileBytes(fresh.LogPath()),
            "C:\\a.xpb\r\nD:\\\x83\x5C\\b.xpb\r\n");
  context.photoBoxFiles.clear();
  EXPECT_EQ(context.ReadCleanupLog(), 1);
  EXPECT_EQ(context.photoBoxFiles, (std::vector<std::string>{"C:\\a.xpb", "D:\\\x83\x5C\\b.xpb"}));
  EXPECT_FALSE(Exists(fresh.LogPath()));
}

}  // namespace
