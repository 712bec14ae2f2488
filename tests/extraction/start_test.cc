// Start and Clean with scripted windows: the phases, the result codes, the list file and the
// account they leave, and the photo boxes' folders exactly as they were.
#include <gtest/gtest.h>

#include <algorithm>

#include "extraction/extraction_context.h"
#include "extraction/path_helpers.h"
#include "include/plmr_data_conv.h"
#include "tests/extraction/photo_box_files.h"
#include "tests/extraction/scripted_extraction_windows.h"
#include "tests/extraction/test_installation.h"
#include "tests/extraction/test_registry.h"
#include "tests/support/folder_tree.h"
#include "tests/support/scratch_folder.h"

namespace {

using testing_support::AppDataIn;
using testing_support::Exists;
using testing_support::PictureSlot;
using testing_support::ReadFileBytes;
using testing_support::ScratchFolder;
using testing_support::ScriptedExtractionWindows;
using testing_support::TreeDifferences;
using testing_support::TreeOf;
using testing_support::WriteFileBytes;
using Events = std::vector<std::string>;

// Three photo boxes in three folders below "Boxes", no edition installed (so discovery finds
// nothing and the user adds the boxes), and the user's application data in the scratch folder.
class StartRun : public testing::Test {
 protected:
  // appData_ takes its folder from dir_, so dir_ must stay declared above it. Being first also
  // means it is destroyed last, after the members that use its path.
  StartRun() : appData_(dir_ / "AppData") {
    for (std::string name : {"A", "B", "C"}) {
      std::string folder = dir_ / "Boxes\\" + name + "\\";
      testing_support::MakeFolders(folder);
      testing_support::WritePicture(folder + "one.jpg");
      testing_support::WritePicture(folder + "two.jpg");
      // The first slot has a comment and the second has none, so each box gives both kinds of list
      // line that LinesOf spells out.
      testing_support::WritePhotoBox(folder + "box.xpb", {PictureSlot{"one.jpg", "text " + name},
                                                          PictureSlot{"two.jpg", std::nullopt}});
      boxes_.push_back(folder + "box.xpb");
    }
    // Known bytes in the list file let a test tell a run that left it alone from one that rewrote
    // it.
    WriteFileBytes(listFile(), "the caller's");
    // Taken last, once the boxes and pictures exist; anything the fixture wrote below "Boxes"
    // after this would count as a change made by the run.
    boxesBefore_ = TreeOf(dir_ / "Boxes\\");
  }

  std::string listFile() const { return dir_ / "list.txt"; }
  std::string LinesOf(const std::string& folderName) const {
    std::string folder = dir_ / "Boxes\\" + folderName + "\\";
    // A "2" line carries its comment after a tab, a "0" line has no comment. For A:
    // "2,...\A\one.jpg", a tab, "text A", then "0,...\A\two.jpg".
    return "2," + folder + "one.jpg\ttext " + folderName + "\r\n0," + folder + "two.jpg\r\n";
  }
  std::string ChangesToTheBoxes() const {
    return TreeDifferences(boxesBefore_, TreeOf(dir_ / "Boxes\\"));
  }
  // Must come before Start: a list dialog that finds no queued answer records a test failure and
  // counts as cancelled.
  void StartWithBoxes() { windows_.QueueListAnswer({true, {}, boxes_}); }

  ScratchFolder dir_;
  AppDataIn appData_;
  ScriptedExtractionWindows windows_;
  // In the order A, B, C; the tests pick boxes by index.
  std::vector<std::string> boxes_;
  testing_support::FolderTree boxesBefore_;
};

TEST_F(StartRun, CompletesWithEveryConfirmedPhotoBox) {
  StartWithBoxes();
  EXPECT_EQ(Start(listFile().c_str()), Completed);
  // One inner list, and it is empty: the dialog was shown once, with nothing discovered.
  EXPECT_EQ(windows_.listsShown(), std::vector<std::vector<std::string>>{{}});
  EXPECT_EQ(windows_.stepCount(), 3);
  // One step per box, with the percentage rounded down: 1 of 3 is 33, 2 of 3 is 66. "closed" is
  // recorded by the progress window's destructor, so the window is gone by the time Start returns.
  EXPECT_EQ(windows_.events(),
            (Events{"list", "progress", "step 33%", "step 66%", "step 100%", "closed"}));
  EXPECT_EQ(ReadFileBytes(listFile()), LinesOf("A") + LinesOf("B") + LinesOf("C"));
  EXPECT_EQ(ChangesToTheBoxes(), "");
  // The account is the program's to take; what it leaves, Clean removes.
  EXPECT_TRUE(Exists(appData_.AccountPath()));
  EXPECT_EQ(Clean(), 1);
  EXPECT_FALSE(Exists(appData_.AccountPath()));
  EXPECT_EQ(Clean(), 0) << "nothing left to clean";
}

TEST_F(StartRun, CancelledListWritesNothing) {
  // The boxes are added before the cancel, so it is the cancel and not an empty list that ends the
  // run.
  windows_.QueueListAnswer({false, {}, boxes_});
  EXPECT_EQ(Start(listFile().c_str()), ListCancelled);
  EXPECT_EQ(windows_.events(), Events{"list"});
  EXPECT_EQ(ReadFileBytes(listFile()), "the caller's");
  EXPECT_FALSE(Exists(appData_.AccountPath()));
  EXPECT_EQ(ChangesToTheBoxes(), "");
}

TEST_F(StartRun, CancelDuringTheLastPhotoBoxStillWritesEveryLine) {
  StartWithBoxes();
  // The window is asked once after each step, so the third question follows the third box. The
  // result is still a cancellation, although no box is left to do.
  windows_.PressCancelBeforeCheck(3);
  EXPECT_EQ(Start(listFile().c_str()), ExtractionCancelled);
  EXPECT_EQ(windows_.events(), (Events{"list", "progress", "step 33%", "step 66%", "step 100%",
                                       "cancelled message", "closed"}));
  EXPECT_EQ(ReadFileBytes(listFile()), LinesOf("A") + LinesOf("B") + LinesOf("C"));
}

TEST_F(StartRun, CancelAfterTheFirstPhotoBoxWritesItsLinesOnly) {
  StartWithBoxes();
  // The first question comes after box A is finished, so A's lines are kept while B and C are not
  // begun.
  windows_.PressCancelBeforeCheck(1);
  EXPECT_EQ(Start(listFile().c_str()), ExtractionCancelled);
  EXPECT_EQ(windows_.events(),
            (Events{"list", "progress", "step 33%", "cancelled message", "closed"}));
  EXPECT_EQ(ReadFileBytes(listFile()), LinesOf("A"));
  EXPECT_EQ(ChangesToTheBoxes(), "");
}

TEST_F(StartRun, APhotoBoxThatCannotBeOpenedStopsTheRun) {
  WriteFileBytes(boxes_[1], "damaged");
  // The damaged file is the test's own change, so the snapshot is renewed to leave only the run's
  // changes to compare.
  boxesBefore_ = TreeOf(dir_ / "Boxes\\");
  StartWithBoxes();
  EXPECT_EQ(Start(listFile().c_str()), SourceError);
  // A steps the bar and B does not, so a step stands for a finished box. A's lines are not written
  // either: the list file keeps its old bytes.
  EXPECT_EQ(windows_.events(), (Events{"list", "progress", "step 33%", "closed"}));
  EXPECT_EQ(ReadFileBytes(listFile()), "the caller's");
  EXPECT_EQ(ChangesToTheBoxes(), "");
}

TEST_F(StartRun, AListFileThatCannotBeWrittenIsASourceError) {
  StartWithBoxes();
  // One answer is queued for both calls, so at most one of them may open the list dialog; a second
  // dialog would find the queue empty and fail the test.
  EXPECT_EQ(Start((dir_ / "missing\\list.txt").c_str()), SourceError);
  EXPECT_EQ(Start(nullptr), SourceError);
}

TEST_F(StartRun, TheDialogsOrderIsTheProcessingOrder) {
  // C before A and no B: the order differs from both the names and the creation order, so sorting
  // anywhere on the way would show.
  windows_.QueueListAnswer({true, {}, {boxes_[2], boxes_[0]}});
  EXPECT_EQ(Start(listFile().c_str()), Completed);
  EXPECT_EQ(ReadFileBytes(listFile()), LinesOf("C") + LinesOf("A"));
  EXPECT_EQ(windows_.stepCount(), 2);
}

// More photo boxes than the bar has units: it still moves, and is full after the last one.
TEST_F(StartRun, WithManyPhotoBoxesTheBarMovesAndEndsFull) {
  // The same path 150 times: repeated entries are not merged, and each one counts as a step.
  windows_.QueueListAnswer({true, {}, std::vector<std::string>(150, boxes_[0])});
  EXPECT_EQ(Start(listFile().c_str()), Completed);
  const Events& events = windows_.events();
  // "list" and "progress" come first and "closed" last, so step n is at index n + 1.
  ASSERT_EQ(events.size(), 2u + 150u + 1u);
  // 1 of 150 is 0.67 percent and shows as 0; 2 of 150 is 1.33 and shows as 1.
  EXPECT_EQ(events[2], "step 0%");
  EXPECT_EQ(events[3], "step 1%");
  EXPECT_EQ(events[2 + 75 - 1], "step 50%");
  EXPECT_EQ(events[2 + 150 - 1], "step 100%");
}

TEST_F(StartRun, WithoutAnApplicationDataFolderTheRunStillCompletes) {
  // Wraps the environment that appData_ installed and, until the test ends, answers with no folder
  // in its place.
  AppDataIn none(std::nullopt);
  StartWithBoxes();
  EXPECT_EQ(Start(listFile().c_str()), Completed);
  EXPECT_EQ(ReadFileBytes(listFile()), LinesOf("A") + LinesOf("B") + LinesOf("C"));
  EXPECT_EQ(Clean(), 0) << "no account was written";
}

// The whole road on a test installation: discovery through the registry and "PBoxList.ini",
// the user's changes in the dialog, and the list file.
TEST(Start, OnATestInstallation) {
  ScratchFolder dir;
  AppDataIn appData(dir / "AppData");
  std::string install = dir / "Install\\";
  testing_support::MakeFolders(install);
  // "Extra" is left out of the list, so its box can reach the run through the dialog alone.
  WriteFileBytes(install + "PBoxList.ini",
                 testing_support::PhotoBoxListIni({dir / "One", dir / "Two"}));
  for (std::string box : {"One\\a.xpb", "Two\\b.xpb", "Two\\c.xpb", "Extra\\x.xpb"}) {
    std::string path = dir / box;
    testing_support::MakeFolders(extraction::DirectoryOf(path));
    testing_support::WritePicture(extraction::DirectoryOf(path) + "pic.jpg");
    // The folder's name as the comment: two boxes of one folder are read in the listing's order.
    testing_support::WritePhotoBox(path, {PictureSlot{"pic.jpg", box.substr(0, box.find('\\'))}});
  }
  // The key leads to the install folder, and the "PBoxList.ini" there leads to One and Two. The
  // object must outlive Start, because its destructor deletes the keys.
  testing_support::TestRegistry registry(
      testing_support::Regedit4({{"Software\\QRV\\PLMPBox\\path", {{"Install Path", install}}}}));
  ScriptedExtractionWindows windows;
  windows.QueueListAnswer({true, {dir / "One\\a.xpb"}, {dir / "Extra\\x.xpb"}});

  ASSERT_EQ(Start((dir / "list.txt").c_str()), Completed);
  ASSERT_EQ(windows.listsShown().size(), 1u);
  std::vector<std::string> shown = windows.listsShown()[0];
  // The first entry stays put, so that One coming before Two is still checked; the two boxes of
  // Two may be listed in either order.
  std::sort(shown.begin() + 1, shown.end());
  EXPECT_EQ(shown,
            (std::vector<std::string>{dir / "One\\a.xpb", dir / "Two\\b.xpb", dir / "Two\\c.xpb"}));
  // Both boxes in Two name the same picture with the same comment, so their lines are equal and
  // their order does not matter. The box added in the dialog comes last.
  std::string twoLine = "2," + dir / "Two\\pic.jpg\tTwo\r\n";
  EXPECT_EQ(ReadFileBytes(dir / "list.txt"),
            twoLine + twoLine + "2," + dir / "Extra\\pic.jpg\tExtra\r\n");
}

}  // namespace
