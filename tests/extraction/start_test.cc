// Start and Clean with scripted windows: the phases, the result codes, the list file, the
// clean-up log and the work folders they leave.
#include <gtest/gtest.h>

#include <algorithm>

#include "extraction/extraction_context.h"
#include "extraction/path_helpers.h"
#include "include/plmr_data_conv.h"
#include "tests/extraction/photo_box_files.h"
#include "tests/extraction/scripted_extraction_windows.h"
#include "tests/extraction/test_installation.h"
#include "tests/extraction/test_registry.h"
#include "tests/support/scratch_folder.h"

namespace {

using testing_support::AppDataIn;
using testing_support::Exists;
using testing_support::PictureSlot;
using testing_support::ReadFileBytes;
using testing_support::ScratchFolder;
using testing_support::ScriptedExtractionWindows;
using testing_support::WriteFileBytes;
using Events = std::vector<std::string>;

// Three photo boxes in three folders, no edition installed (so discovery finds nothing and the
// user adds the boxes), and the user's application data in the scratch folder.
class StartRun : public testing::Test {
 protected:
  // Each folder gets two pictures and a box that names both, the first with a comment and the
  // second without. The list file is filled beforehand so that a test can tell an untouched file
  // from a rewritten one.
  StartRun() : appData_(dir_ / "AppData") {
    for (std::string name : {"A", "B", "C"}) {
      std::string folder = dir_ / name + "\\";
      testing_support::MakeFolders(folder);
      testing_support::WritePicture(folder + "one.jpg");
      testing_support::WritePicture(folder + "two.jpg");
      testing_support::WritePhotoBox(folder + "box.xpb", {PictureSlot{"one.jpg", "text " + name},
                                                          PictureSlot{"two.jpg", std::nullopt}});
      boxes_.push_back(folder + "box.xpb");
    }
    WriteFileBytes(listFile(), "the caller's");
  }

  std::string listFile() const { return dir_ / "list.txt"; }
  // The lines expected for one box: "1," marks the picture that has a comment and "0," the one
  // without, each followed by the full path and CR LF.
  std::string LinesOf(const std::string& folderName) const {
    std::string folder = dir_ / folderName + "\\";
    return "1," + folder + "one.jpg\r\n0," + folder + "two.jpg\r\n";
  }
  // The log names the photo-box files themselves, one to a line in list order, not the "_tmp"
  // folders made beside them.
  std::string LogOf(const std::vector<std::string>& files) const {
    std::string text;
    for (const std::string& file : files) text += file + "\r\n";
    return text;
  }
  // Only queues the dialog's answer, so it has to come before Start. The dialog opens empty here
  // and all three boxes are added.
  void StartWithBoxes() { windows_.QueueListAnswer({true, {}, boxes_}); }

  // Declared before appData_, which is initialised from it. Destruction runs in reverse, so the
  // folder outlives the members that use its paths.
  ScratchFolder dir_;
  AppDataIn appData_;
  ScriptedExtractionWindows windows_;
  std::vector<std::string> boxes_;
};

TEST_F(StartRun, CompletesWithEveryConfirmedPhotoBox) {
  StartWithBoxes();
  EXPECT_EQ(Start(listFile().c_str()), Completed);
  EXPECT_EQ(windows_.listsShown(), std::vector<std::vector<std::string>>{{}});
  // The step is 100 / 3 in whole numbers, so three boxes end at 99%, not 100%.
  EXPECT_EQ(windows_.step(), 33);
  EXPECT_EQ(windows_.events(),
            (Events{"list", "progress", "step 33%", "step 66%", "step 99%", "closed"}));
  EXPECT_EQ(ReadFileBytes(listFile()), LinesOf("A") + LinesOf("B") + LinesOf("C"));
  EXPECT_EQ(ReadFileBytes(dir_ / "B\\_tmp\\one.jpg.txt"), "text B");
  EXPECT_EQ(ReadFileBytes(appData_.LogPath()), LogOf(boxes_));
}

TEST_F(StartRun, CancelledListWritesNothing) {
  // The boxes are added before the cancel, so this shows that a filled list alone leaves no trace.
  windows_.QueueListAnswer({false, {}, boxes_});
  EXPECT_EQ(Start(listFile().c_str()), ListCancelled);
  EXPECT_EQ(windows_.events(), Events{"list"});
  EXPECT_EQ(ReadFileBytes(listFile()), "the caller's");
  EXPECT_FALSE(Exists(appData_.LogPath()));
  EXPECT_FALSE(Exists(dir_ / "A\\_tmp"));
}

TEST_F(StartRun, CancelDuringTheLastPhotoBoxStillWritesEveryLine) {
  StartWithBoxes();
  // The third question belongs to the last box, whose lines are already gathered. Cancelling there
  // changes the result code and shows the message, but the list file is complete.
  windows_.PressCancelBeforeCheck(3);
  EXPECT_EQ(Start(listFile().c_str()), ExtractionCancelled);
  EXPECT_EQ(windows_.events(), (Events{"list", "progress", "step 33%", "step 66%", "step 99%",
                                       "cancelled message", "closed"}));
  EXPECT_EQ(ReadFileBytes(listFile()), LinesOf("A") + LinesOf("B") + LinesOf("C"));
}

TEST_F(StartRun, CancelAfterTheFirstPhotoBoxWritesItsLinesOnly) {
  StartWithBoxes();
  // Only the first box has been handled by then: its two lines are kept and no work folder is made
  // for the others.
  windows_.PressCancelBeforeCheck(1);
  EXPECT_EQ(Start(listFile().c_str()), ExtractionCancelled);
  EXPECT_EQ(windows_.events(),
            (Events{"list", "progress", "step 33%", "cancelled message", "closed"}));
  EXPECT_EQ(ReadFileBytes(listFile()), LinesOf("A"));
  EXPECT_FALSE(Exists(dir_ / "B\\_tmp"));
  EXPECT_EQ(ReadFileBytes(appData_.LogPath()), LogOf(boxes_));  // the whole confirmed list
}

TEST_F(StartRun, APhotoBoxThatCannotBeOpenedStopsTheRun) {
  // Box A is extracted, B cannot be opened and C is never reached. The list file stays as it was,
  // yet the log already holds all three paths, because it is written before the boxes are
  // processed.
  WriteFileBytes(boxes_[1], "damaged");
  StartWithBoxes();
  EXPECT_EQ(Start(listFile().c_str()), SourceError);
  EXPECT_EQ(windows_.events(), (Events{"list", "progress", "step 33%", "closed"}));
  EXPECT_EQ(ReadFileBytes(listFile()), "the caller's");
  EXPECT_EQ(ReadFileBytes(dir_ / "A\\_tmp\\one.jpg.txt"), "text A");
  EXPECT_FALSE(Exists(dir_ / "C\\_tmp"));
  EXPECT_EQ(ReadFileBytes(appData_.LogPath()), LogOf(boxes_));
  // Clean still finds every work folder that was made.
  EXPECT_EQ(Clean(), 1);
  EXPECT_FALSE(Exists(dir_ / "A\\_tmp"));
}

TEST_F(StartRun, AListFileThatCannotBeWrittenIsASourceError) {
  StartWithBoxes();
  EXPECT_EQ(Start((dir_ / "missing\\list.txt").c_str()), SourceError);
  // Only one answer was queued and the first Start used it up. Another list dialog would fail the
  // test, so a null list file has to be refused before the dialog runs.
  EXPECT_EQ(Start(nullptr), SourceError);
}

TEST_F(StartRun, TheDialogsOrderIsTheProcessingOrder) {
  // C is put ahead of A, and the list file and the log must both keep that order. With two boxes
  // the step is 100 / 2 = 50.
  windows_.QueueListAnswer({true, {}, {boxes_[2], boxes_[0]}});
  EXPECT_EQ(Start(listFile().c_str()), Completed);
  EXPECT_EQ(ReadFileBytes(listFile()), LinesOf("C") + LinesOf("A"));
  EXPECT_EQ(windows_.step(), 50);
  EXPECT_EQ(ReadFileBytes(appData_.LogPath()), LogOf({boxes_[2], boxes_[0]}));
}

TEST_F(StartRun, WithMoreThanAHundredPhotoBoxesTheBarDoesNotMove) {
  // In whole numbers 100 / 101 is 0, so each step leaves the bar at 0%. The same box is listed 101
  // times and is processed, and stepped, each time.
  windows_.QueueListAnswer({true, {}, std::vector<std::string>(101, boxes_[0])});
  EXPECT_EQ(Start(listFile().c_str()), Completed);
  EXPECT_EQ(windows_.step(), 0);
  EXPECT_EQ(windows_.events()[2], "step 0%");
  // "list" and "progress" come first, then one step per box, then "closed".
  EXPECT_EQ(windows_.events().size(), 2u + 101u + 1u);
}

// Clean in the run's own process needs no log: it removes what the run made.
TEST_F(StartRun, WithoutAnApplicationDataFolderNoLogIsWrittenOrRead) {
  // Covers the fixture's folder with none for the rest of this test, so Start and Clean get no
  // place for a log.
  AppDataIn none(std::nullopt);
  StartWithBoxes();
  EXPECT_EQ(Start(listFile().c_str()), Completed);
  EXPECT_EQ(ReadFileBytes(listFile()), LinesOf("A") + LinesOf("B") + LinesOf("C"));
  EXPECT_EQ(Clean(), 1);
  EXPECT_FALSE(Exists(dir_ / "A\\_tmp"));
  // The first Clean used up the record of made folders, and with no log to read there is nothing
  // left to remove.
  EXPECT_EQ(Clean(), 0);
  extraction::ExtractionContext context;
  context.photoBoxFiles = boxes_;
  EXPECT_EQ(context.WriteCleanupLog(), 0);
  EXPECT_EQ(context.ReadCleanupLog(), 0);
}

TEST_F(StartRun, ACancelledListLeavesTheEarlierLogForClean) {
  StartWithBoxes();
  ASSERT_EQ(Start(listFile().c_str()), Completed);
  // The second Start ends in the dialog, so it must neither replace the log nor forget the folders
  // of the first run; the Clean below still removes all three.
  windows_.QueueListAnswer({false, {}, {}});
  EXPECT_EQ(Start(listFile().c_str()), ListCancelled);
  EXPECT_EQ(Clean(), 1);
  for (std::string name : {"A", "B", "C"}) EXPECT_FALSE(Exists(dir_ / name + "\\_tmp"));
  EXPECT_FALSE(Exists(appData_.LogPath()));
  EXPECT_EQ(Clean(), 0);
}

// The whole road on a test installation: discovery through the registry and "PBoxList.ini",
// the user's changes in the dialog, the work area, and Clean twice.
TEST(StartAndClean, OnATestInstallation) {
  ScratchFolder dir;
  AppDataIn appData(dir / "AppData");
  std::string install = dir / "Install\\";
  testing_support::MakeFolders(install);
  // Only One and Two are listed. Extra stays unknown to discovery and can enter the run through
  // the dialog alone.
  WriteFileBytes(install + "PBoxList.ini",
                 testing_support::PhotoBoxListIni({dir / "One", dir / "Two"}));
  for (std::string box : {"One\\a.xpb", "Two\\b.xpb", "Two\\c.xpb", "Extra\\x.xpb"}) {
    std::string path = dir / box;
    testing_support::MakeFolders(extraction::DirectoryOf(path));
    testing_support::WritePicture(extraction::DirectoryOf(path) + "pic.jpg");
    testing_support::WritePhotoBox(path, {PictureSlot{"pic.jpg", box}});
  }
  testing_support::TestRegistry registry(
      testing_support::Regedit4({{"Software\\QRV\\PLMPBox\\path", {{"Install Path", install}}}}));
  ScriptedExtractionWindows windows;
  windows.QueueListAnswer({true, {dir / "One\\a.xpb"}, {dir / "Extra\\x.xpb"}});

  ASSERT_EQ(Start((dir / "list.txt").c_str()), Completed);
  ASSERT_EQ(windows.listsShown().size(), 1u);
  std::vector<std::string> shown = windows.listsShown()[0];
  // One must be listed first and so keeps its place. The order of the two files inside Two is not
  // relied on, so the rest is sorted before comparing.
  std::sort(shown.begin() + 1, shown.end());
  EXPECT_EQ(shown,
            (std::vector<std::string>{dir / "One\\a.xpb", dir / "Two\\b.xpb", dir / "Two\\c.xpb"}));
  std::string lines = ReadFileBytes(dir / "list.txt");
  // Boxes b and c lie in the same folder and name the same picture, so its line is expected twice.
  // One was removed in the dialog and adds no line and no work folder.
  std::string twoLine = "1," + dir / "Two\\pic.jpg\r\n";
  EXPECT_EQ(lines, twoLine + twoLine + "1," + dir / "Extra\\pic.jpg\r\n");
  EXPECT_FALSE(Exists(dir / "One\\_tmp"));
  EXPECT_TRUE(Exists(dir / "Two\\_tmp\\pic.jpg.txt"));

  EXPECT_EQ(Clean(), 1);
  EXPECT_FALSE(Exists(dir / "Two\\_tmp"));
  EXPECT_FALSE(Exists(dir / "Extra\\_tmp"));
  EXPECT_FALSE(Exists(appData.LogPath()));
  EXPECT_EQ(Clean(), 0);
}

}  // namespace
