// A fault at every step of a whole migration: start-up, the real extraction (discovery, the list
// dialog, the list file, Clean), the driver and the album worker under its progress window,
// over a small installation. The run is repeated with each file-system operation failing in
// turn, and with each write cut short as on a full disk. Whatever fails, the user's pictures and
// photo boxes stay as they were, the migration is either complete and registered or leaves no
// trace in the destination, nothing is written beside the photo boxes, and the user is told
// what happened.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "converter/albrix2_data_conv_app.h"
#include "converter/conversion_driver.h"
#include "converter/extraction_library.h"
#include "converter/file_replacement.h"
#include "extraction/collection_contents.h"
#include "extraction/shortfall.h"
#include "include/plmr_data_conv.h"
#include "platform/env.h"
#include "runtime/headless_progress.h"
#include "runtime/messages.h"
#include "tests/extraction/photo_box_files.h"
#include "tests/extraction/scripted_extraction_windows.h"
#include "tests/extraction/test_installation.h"
#include "tests/extraction/test_registry.h"
#include "tests/support/counting_file_system.h"
#include "tests/support/folder_tree.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/scripted_message_boxes.h"
#include "tools/migration_check/migration_check.h"

namespace {

using testing_support::CountingFileSystem;
using testing_support::PictureSlot;
using testing_support::ScriptedMessageBoxes;
using testing_support::WriteFileBytes;
using Tree = testing_support::FolderTree;
using testing_support::TreeOf;

// "桜の写真": a photo-box folder whose name holds a trail byte 0x5C (写 is 8E CA, 真 is 90 5E;
// ソ is 83 5C).
const char kSakura[] = "\x8d\xf7\x82\xcc\x8e\xca\x90\x5e";
const char kSoftPicture[] = "\x83\x5c\x83\x74\x83\x67.jpg";              // "ソフト.jpg"
const char kJapaneseComment[] = "\x8f\x74\x82\xcc\x8e\x85\r\n\x95\x5c";  // "春の庭", "表"
// The settings give the report no texts of their own: it has its English ones.
const char kReportName[] = "Photo-box migration report ";
// gone.jpg, and its comment with it.
const char kOnePictureLeft[] =
    "Pictures that did not come over: 1. Comments that did not come over: 1.\n";
const char kNotChecked[] = "Whether everything of the photo boxes came over could not be checked.";

// The extraction library compiled into this program: the real Start and Clean.
class InProcessLibrary : public QV::ExtractionLibrary {
 public:
  int Start(const char* listFilePath) override { return ::Start(listFilePath); }
  int Clean() override { return ::Clean(); }
};

// The user's desktop inside the test's folder: where the program lies, the user's folders and
// the temporary folder.
class Desktop : public platform::EnvWrapper {
 public:
  explicit Desktop(std::string root) : EnvWrapper(platform::env()), root_(root), scope_(*this) {}
  std::string ModulePath() override { return root_ + "Program\\Albrix2_DataConv.exe"; }
  std::optional<std::string> SpecialFolderPath(platform::SpecialFolder which) override {
    return root_ + (which == platform::SpecialFolder::kApplicationData ? "AppData" : "Documents");
  }
  std::string TempFolder() override { return root_ + "Temp\\"; }

 private:
  std::string root_;
  platform::ScopedEnv scope_;
};

// What one run left and showed.
struct Outcome {
  bool converted = false;  // what the driver answered
  std::vector<ScriptedMessageBoxes::Shown> shown;
  Tree sources;      // the photo boxes, their pictures, the installation and the settings
  Tree destination;  // the data folder and the destination's configuration
  std::vector<std::string> reports;  // the reports of the run in the documents folder
  std::vector<std::string> found;    // the photo-box files the list dialog showed
  std::string faultyStep;
};

class WholeMigration : public ::testing::Test {
 protected:
  WholeMigration() : root_(dir_ / "run\\"), registry_(RegistryText()) {}

  std::string RegistryText() const {
    return testing_support::Regedit4(
        {{"Software\\QRV\\PLMPBox\\path",
          {{"Install Path", root_ + "Install"}, {"Default Box", root_ + "Photos\\Travel"}}}});
  }

  // The installation, the destination as the user has it, and the program's settings.
  void MakeMachine() {
    testing_support::RemoveFolderTree(root_);
    std::string photos = root_ + "Photos\\";
    testing_support::MakeFolders(root_ + "Install");
    WriteFileBytes(root_ + "Install\\PBoxList.ini",
                   testing_support::PhotoBoxListIni({photos + "Family", photos + kSakura}));
    Box(photos + "Family\\box.xpb",
        {PictureSlot{"a.jpg", "from the family box"}, PictureSlot{"b.jpg", std::nullopt}});
    Box(photos + "Family\\more.xpb", {PictureSlot{"c.jpg", "a second box, one folder"}});
    Box(photos + kSakura + "\\box.xpb", {PictureSlot{kSoftPicture, kJapaneseComment},
                                         PictureSlot{"gone.jpg", "its picture is missing"}});
    Box(photos + "Travel\\trip.xpb", {PictureSlot{"beach.jpg", "sun"}});
    // A folder of the user's named "_tmp", as the extraction's work folders once were: a picture,
    // notes named like a comment's text file of a picture beside it, and a photo box of its own.
    Box(photos + "Travel\\_tmp\\kept.xpb", {PictureSlot{"keep.jpg", "kept in _tmp"}});
    WriteFileBytes(photos + "Travel\\_tmp\\beach.jpg.txt", "the user's notes");
    if (everyKind_) {
      // Every kind of item that does not come over: a missing picture (gone.jpg above), a name
      // refused (to a picture that is there), two comments that need one comment file, and a
      // picture of the family box named again with another comment; and a comment of a
      // picture in a sub-folder, which comes over.
      Box(photos + "Family\\kinds.xpb",
          {PictureSlot{"..\\outside.jpg", "out"}, PictureSlot{"IMG_9.JPG", "the JPEG's"},
           PictureSlot{"IMG_9.CR2", "the raw one's"}, PictureSlot{"sub\\deep.jpg", "deep"},
           PictureSlot{"a.jpg", "named again"}});
      WriteFileBytes(photos + "outside.jpg", "a picture outside the box's folder");
    }

    testing_support::MakeFolders(root_ + "Program\\Env\\DataConv");
    WriteFileBytes(
        root_ + "Program\\Env\\DataConv\\DataConv.ini",
        "[SYSTEM]\r\nAPPNAME=Converter\r\nDstAppDataDir=Albrix\r\nDstConfigFileName=Albrix.ini\r\n"
        "DstDefaultDocDir=Albrix Data\r\nSubConfigFileName=Category.ini\r\n"
        "DSTCATEGORYTITLE=Imported\r\nConfigFileNameInCategory=Album.ini\r\n"
        "DstConfigCategorySw_Section=View\r\nDstConfigCategorySw_Label=Categories\r\n"
        "[MESSAGE]\r\nSTARTWARNING=Convert now?\r\nERR_SRCDATAREADING=cannot read\r\n"
        "ERR_MAINCOPYNODIRENTRY=no pictures\r\nERR_MAINCOPYSTOPPED=stopped\r\n"
        "ERR_MAINCOPY=failed\r\nERR_MAKEDSTDIR=cannot make %s\r\n"
        "ERR_DSTCATEGORYFILE=the album store is unchanged\r\n"
        "ERR_DSTGETDIRENTRY=cannot list\r\nSUCCESS_CONVERTED=Done: %s\r\n"
        "[DIALOG]\r\nMAINCOPY_PROGRESSTITLE=Converting\r\n");

    // An earlier migration's category, and the destination's configuration.
    testing_support::MakeFolders(root_ + "Documents\\Albrix Data\\a00000");
    WriteFileBytes(root_ + "Documents\\Albrix Data\\a00000\\Album.ini",
                   "[DATA]\r\nIDTBL=0\r\n[ID00000]\r\nTITLE=old\r\n");
    WriteFileBytes(root_ + "Documents\\Albrix Data\\Category.ini",
                   "[DATA]\r\nIDTBL=0\r\n[ID00000]\r\nTITLE=Imported\r\n");
    testing_support::MakeFolders(root_ + "AppData\\Albrix");
    WriteFileBytes(root_ + "AppData\\Albrix\\Albrix.ini",
                   "[View]\r\nCategories=0\r\n[Window]\r\nLeft=10\r\n");
    testing_support::MakeFolders(root_ + "Temp");
  }

  void Box(const std::string& path, const testing_support::PhotoBoxSlots& slots) {
    std::string folder = path.substr(0, path.rfind('\\') + 1);
    testing_support::MakeFolders(folder + "sub");
    testing_support::WritePhotoBox(path, slots);
    for (const auto& slot : slots) {
      if (slot && slot->name && *slot->name != "gone.jpg") {
        WriteFileBytes(folder + *slot->name, "\xFF\xD8\xFF picture " + *slot->name);
      }
    }
  }

  // One whole run, as the program makes it, with the given fault.
  Outcome Run(int failAt, int cutWriteAt, int* operations = nullptr, int* writes = nullptr,
              testing_support::ScriptedExtractionWindows::ListAnswer answer = {}) {
    MakeMachine();
    Outcome outcome;
    {
      Desktop desktop(root_);
      testing_support::AppDataIn appData(root_ + "AppData");
      ScriptedMessageBoxes boxes;
      boxes.QueueAnswer(true);  // convert now
      testing_support::ScriptedExtractionWindows windows;
      windows.QueueListAnswer(answer);  // start, by default with the photo boxes found
      if (cancelBeforeCheck_ > 0) windows.PressCancelBeforeCheck(cancelBeforeCheck_);
      HeadlessProgressRunner runner(std::chrono::milliseconds(1));
      ScopedProgressDialogRunner runnerScope(runner);
      InProcessLibrary library;
      QV::CAlbrix2_DataConvApp app(library);
      {
        CountingFileSystem fs(CountingFileSystem::Coverage::kEveryOperation);
        fs.failAt = failAt;
        fs.cutWriteAt = cutWriteAt;
        if (app.PrepareStart()) {
          outcome.converted = QV::RunConversion(nullptr, app.Destination(), library);
        }
        app.ReleaseInstanceMutex();
        if (operations) *operations = fs.count();
        if (writes) *writes = fs.writes();
        outcome.faultyStep = failAt > 0 ? fs.Describe(failAt) : "write cut in " + fs.CutFile();
      }
      outcome.shown = boxes.shown();
      if (!windows.listsShown().empty()) outcome.found = windows.listsShown()[0];
      QV::SetApplicationName(QV::QV_String());
    }
    outcome.sources = Sources();
    outcome.destination = Destination();
    for (const auto& [path, bytes] : TreeOf(root_ + "Documents\\")) {
      if (IsReport(path)) outcome.reports.push_back(bytes);
    }
    return outcome;
  }

  static bool IsReport(const std::string& path) { return path.rfind(kReportName, 0) == 0; }

  // The photo boxes with their pictures, the installation and the program's settings.
  Tree Sources() const {
    Tree tree = TreeOf(root_ + "Photos\\");
    for (const auto& [path, bytes] : TreeOf(root_ + "Install\\")) tree["Install\\" + path] = bytes;
    for (const auto& [path, bytes] : TreeOf(root_ + "Program\\")) tree["Program\\" + path] = bytes;
    return tree;
  }
  // The data folder and the destination's configuration folder.
  Tree Destination() const {
    Tree tree = TreeOf(root_ + "Documents\\");
    std::erase_if(tree, [](const auto& entry) { return IsReport(entry.first); });
    for (const auto& [path, bytes] : TreeOf(root_ + "AppData\\Albrix\\")) {
      tree["Albrix\\" + path] = bytes;
    }
    return tree;
  }

  // What a clean run leaves when the user starts with these photo-box files: a fault in
  // discovery shows fewer, and the user confirms what is shown.
  const Outcome& CleanRunWith(const std::vector<std::string>& found) {
    auto it = cleanRuns_.find(found);
    if (it != cleanRuns_.end()) return it->second;
    testing_support::ScriptedExtractionWindows::ListAnswer answer;
    answer.remove = cleanRuns_.at(clean_).found;
    answer.add = found;
    return cleanRuns_[found] = Run(0, 0, nullptr, nullptr, answer);
  }

  static std::vector<std::string> PlainMessages(const Outcome& run) {
    std::vector<std::string> plain;
    for (const auto& box : run.shown) {
      if (box.kind == ScriptedMessageBoxes::Kind::kPlain) plain.push_back(box.text);
    }
    return plain;
  }

  // What a run must leave and show, whatever failed in it.
  void Check(const Outcome& run, const std::string& name) {
    SCOPED_TRACE(name + " (" + run.faultyStep + ")");
    EXPECT_TRUE(run.sources == sourcesBefore_)
        << "the sources changed:\n"
        << testing_support::TreeDifferences(sourcesBefore_, run.sources);
    // The system's profile reader answers a file it cannot read with the default, as it answers
    // a missing key: the run then goes the way the settings or the category file say when the key
    // is not there (another data folder, no title, no success message). Such a run is held only
    // to the sources above.
    bool profileRead = run.faultyStep.rfind("profile read ", 0) == 0 &&
                       run.faultyStep.find("PBoxList.ini") == std::string::npos;
    if (profileRead) return;

    const Outcome& clean = CleanRunWith(run.found);
    std::vector<std::string> warnings, plain = PlainMessages(run);
    for (const auto& box : run.shown) {
      if (box.kind == ScriptedMessageBoxes::Kind::kWarning) warnings.push_back(box.text);
    }
    if (run.converted) {
      // The category switch only turns a view on: a run whose switch failed is complete all the
      // same, with the configuration as it was.
      Tree expected = clean.destination;
      const std::string config = "Albrix\\Albrix.ini";
      if (run.destination.at(config) == destinationBefore_.at(config)) {
        expected[config] = destinationBefore_.at(config);
      }
      EXPECT_TRUE(run.destination == expected)
          << "reported complete, but not as a clean run leaves it:\n"
          << testing_support::TreeDifferences(expected, run.destination);
      // The picture of gone.jpg is missing: one more message says so and where the report is,
      // or, when the extraction's account of the run was lost, that this could not be checked.
      // A fault in discovery may have kept its photo box off the list.
      ASSERT_GE(plain.size(), 1u);
      EXPECT_EQ(plain[0], "Done: Imported~2");
      bool accounted = plain.size() == 1 || plain[1].rfind(kOnePictureLeft, 0) == 0;
      if (plain.size() == 1 || accounted) {
        EXPECT_EQ(plain.size(), PlainMessages(clean).size());
      } else {
        EXPECT_EQ(plain[1].rfind(kNotChecked, 0), 0u) << plain[1];
      }
      // The account is lost only with its file or the folder it goes in.
      bool accountFault =
          run.faultyStep.find("account.log") != std::string::npos ||
          run.faultyStep.find("folder path " + root_ + "AppData\\Kaltor") != std::string::npos;
      if (!accountFault) EXPECT_TRUE(accounted) << "the account was lost to another fault";
      bool written = plain.size() == 1 ||
                     plain[1].find("\n" + root_ + "Documents\\" + kReportName) != std::string::npos;
      EXPECT_EQ(run.reports.size(), written ? 1u : 0u) << plain.back();
      for (const std::string& report : run.reports) {
        if (plain.size() == 1 || !accounted) continue;
        EXPECT_NE(report.find("  Picture not migrated: gone.jpg (picture file missing)\r\n"
                              "    Its comment:\r\n      its picture is missing\r\n"),
                  std::string::npos)
            << report;
      }
      EXPECT_TRUE(warnings.empty()) << warnings[0];
    } else {
      EXPECT_TRUE(run.destination == destinationBefore_)
          << "failed, but the destination changed:\n"
          << testing_support::TreeDifferences(destinationBefore_, run.destination);
      EXPECT_TRUE(plain.empty()) << "a failure reported as success: " << plain[0];
      EXPECT_EQ(warnings.size(), 1u) << "the user is told once why";
      // The category file could not be replaced: the user learns that it is as it was.
      if (run.faultyStep.find("Category.ini") != std::string::npos && warnings.size() == 1) {
        EXPECT_EQ(warnings[0], "the album store is unchanged");
      }
      for (const std::string& text : warnings) EXPECT_NE(text, "") << "a warning without text";
      ExpectNothingMigratedReport(run);
    }
  }

  // A run that migrated nothing leaves a report that says so, whole, or none at all.
  static void ExpectNothingMigratedReport(const Outcome& run) {
    EXPECT_LE(run.reports.size(), 1u);
    for (const std::string& report : run.reports) {
      EXPECT_NE(report.find("\r\nResult: nothing was migrated.\r\nWhy:\r\n"), std::string::npos)
          << report;
      EXPECT_EQ(report.substr(report.size() - 2), "\r\n") << report;
    }
  }

  testing_support::ScratchFolder dir_;
  std::string root_;
  testing_support::TestRegistry registry_;
  int cancelBeforeCheck_ = 0;       // the user cancels the extraction there
  bool everyKind_ = false;          // the machine holds every kind of item that stays behind
  std::vector<std::string> clean_;  // what discovery finds
  std::map<std::vector<std::string>, Outcome> cleanRuns_;
  Tree sourcesBefore_, destinationBefore_;
};

TEST_F(WholeMigration, AFaultAtAnyStepLosesNothingAndIsReported) {
  MakeMachine();
  sourcesBefore_ = Sources();
  destinationBefore_ = Destination();
  int operations = 0, writes = 0;
  Outcome clean = Run(0, 0, &operations, &writes);
  ASSERT_TRUE(clean.converted);
  ASSERT_EQ(clean.found.size(), 5u);
  clean_ = clean.found;
  cleanRuns_[clean_] = clean;
  // Three albums (two boxes share one folder), four commented pictures.
  EXPECT_TRUE(clean.destination.count("Albrix Data\\a00001\\a00002\\DCIM\\100QVIMG\\beach.jpg"));
  EXPECT_TRUE(clean.destination.count(std::string("Albrix Data\\a00001\\a00001\\") +
                                      "\x83\x5c\x83\x74\x83\x67.fzt"));
  Check(clean, "clean run");
  ASSERT_GT(operations, 100);
  ASSERT_GT(writes, 10);

  for (int k = 1; k <= operations; ++k) Check(Run(k, 0), "operation " + std::to_string(k));
  std::set<std::string> cut;
  for (int k = 1; k <= writes; ++k) {
    Outcome run = Run(0, k);
    cut.insert(run.faultyStep);
    Check(run, "write " + std::to_string(k) + " cut short");
  }
  // The destination's own files were among those cut short, as on a disk that fills up just
  // then: each is replaced through a new file beside it.
  for (const std::string& file :
       {root_ + "Documents\\Albrix Data\\Category.ini", root_ + "AppData\\Albrix\\Albrix.ini"}) {
    EXPECT_TRUE(cut.count("write cut in " + file + QV::kReplacementSuffix)) << file;
  }
}

// A picture that cannot be read when its turn comes (its disk damaged there), whichever picture
// it is: the run goes on and is registered, and the destination is the clean run's but for that
// picture's copy and comment file; the user learns how much did not come over, and the report
// names it.
class UnreadablePicture : public platform::EnvWrapper {
 public:
  explicit UnreadablePicture(std::string picture)
      : EnvWrapper(platform::env()), picture_(std::move(picture)), scope_(*this) {}
  bool CopyFileTo(const std::string& from, const std::string& to, bool failIfExists,
                  const platform::CopyProgress& progress) override {
    if (from != picture_) return target().CopyFileTo(from, to, failIfExists, progress);
    copyFailed_ = true;
    return false;
  }
  // The picture cannot be read when the run looks at it after its copy failed; the test reads
  // it afterwards to see that it is unchanged.
  std::unique_ptr<platform::File> OpenFile(const std::string& path,
                                           platform::OpenMode mode) override {
    if (path == picture_ && copyFailed_ && !lookedAt_) {
      lookedAt_ = true;
      return nullptr;
    }
    return target().OpenFile(path, mode);
  }
  platform::FailureReason LastFailureReason() override {
    return platform::FailureReason::kUnreadable;
  }

 private:
  std::string picture_;
  std::atomic<bool> copyFailed_{false}, lookedAt_{false};  // copies are made a few at once
  platform::ScopedEnv scope_;
};

TEST_F(WholeMigration, APictureThatCannotBeReadCostsOnlyItselfWhicheverItIs) {
  MakeMachine();
  sourcesBefore_ = Sources();
  Outcome clean = Run(0, 0);
  ASSERT_TRUE(clean.converted);
  // Each picture by its folder and name: "ソフト.jpg" ends in trail bytes 0x5C.
  const std::pair<std::string, std::string> pictures[] = {
      {"Family", "a.jpg"},     {"Family", "b.jpg"},     {"Family", "c.jpg"},
      {kSakura, kSoftPicture}, {"Travel", "beach.jpg"}, {"Travel\\_tmp", "keep.jpg"}};
  for (const auto& [folder, name] : pictures) {
    std::string path = folder + "\\" + name;
    SCOPED_TRACE(path);
    const std::string& bytes = sourcesBefore_.at(path);
    Outcome run;
    {
      UnreadablePicture unreadable(root_ + "Photos\\" + path);
      run = Run(0, 0);
    }
    ASSERT_TRUE(run.converted);
    // Its copy, found by its bytes (each picture's are its own), and its album's comment file.
    Tree expected = clean.destination;
    auto copy = std::find_if(expected.begin(), expected.end(), [&](const auto& entry) {
      return entry.second == bytes && entry.first.find("\\DCIM\\") != std::string::npos;
    });
    ASSERT_NE(copy, expected.end());
    std::string album = copy->first.substr(0, copy->first.find("\\DCIM\\") + 1);
    expected.erase(copy);
    expected.erase(album + name.substr(0, name.rfind('.')) + ".fzt");
    EXPECT_TRUE(run.destination == expected)
        << testing_support::TreeDifferences(expected, run.destination);
    std::vector<std::string> plain = PlainMessages(run);
    ASSERT_EQ(plain.size(), 2u);
    EXPECT_EQ(plain[1].rfind("Pictures that did not come over: 2.", 0), 0u) << plain[1];
    ASSERT_EQ(run.reports.size(), 1u);
    EXPECT_NE(run.reports[0].find("  Picture not migrated: " + name +
                                  " (picture not copied: the file or its disk is damaged)\r\n"),
              std::string::npos)
        << run.reports[0];
    EXPECT_TRUE(run.sources == sourcesBefore_);
  }
}

// A run the user cancels during the extraction leaves the sources as they were, the user's own
// "_tmp" included, and the destination untouched.
TEST_F(WholeMigration, ACancelledRunLeavesEverythingAsItWas) {
  MakeMachine();
  sourcesBefore_ = Sources();
  destinationBefore_ = Destination();
  for (int check : {1, 3, 5}) {
    cancelBeforeCheck_ = check;
    Outcome run = Run(0, 0);
    EXPECT_FALSE(run.converted);
    EXPECT_TRUE(run.sources == sourcesBefore_)
        << testing_support::TreeDifferences(sourcesBefore_, run.sources);
    EXPECT_TRUE(run.destination == destinationBefore_)
        << testing_support::TreeDifferences(destinationBefore_, run.destination);
    ASSERT_EQ(run.reports.size(), 1u);
    ExpectNothingMigratedReport(run);
  }
}

// The report and dctool verify are two accounts of one migration: they name the same items
// that did not come over, each with the same reason.
TEST_F(WholeMigration, TheReportAndVerifyNameTheSameItems) {
  everyKind_ = true;
  Outcome run = Run(0, 0);
  ASSERT_TRUE(run.converted);
  ASSERT_EQ(run.reports.size(), 1u);

  // The report's items: "picture|comment, the picture's path as its box's folder and the
  // record name give it, the reason".
  std::set<std::string> reported;
  std::string folder;
  std::istringstream lines(run.reports[0]);
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind("Photo box: ", 0) == 0) folder = line.substr(11, line.rfind('\\') - 10);
    for (const char* kind : {"Picture", "Comment"}) {
      std::string head = std::string("  ") + kind + " not migrated: ";
      if (line.rfind(head, 0) != 0) continue;
      size_t open = line.rfind(" (");
      reported.insert(std::string(kind) + "|" + folder +
                      line.substr(head.size(), open - head.size()) + "|" +
                      line.substr(open + 2, line.size() - open - 3));
    }
  }

  // Verify's: the records that name no picture, and the losses it finds in the category folder.
  extraction::CollectionContents contents = extraction::ReadCollectionContents(run.found);
  migration_check::CheckResult check = migration_check::CheckMigration(
      root_ + "Documents\\Albrix Data\\a00001", contents.albums, "Album.ini");
  std::set<std::string> verified;
  for (const auto& box : contents.photoBoxes) {
    for (const auto& record : box.records) {
      if (!record.noPicture) continue;
      verified.insert("Picture|" + box.path.substr(0, box.path.rfind('\\') + 1) + record.name +
                      "|" + extraction::ShortfallText(*record.noPicture));
    }
  }
  for (const migration_check::Loss& loss : check.losses) {
    verified.insert(std::string(loss.comment ? "Comment" : "Picture") + "|" + loss.picture + "|" +
                    extraction::ShortfallText(loss.reason));
  }
  EXPECT_EQ(check.differences.size(), check.losses.size()) << "differences beyond the losses";
  EXPECT_EQ(reported, verified);
  EXPECT_EQ(reported.size(), 4u)
      << "gone.jpg, ..\\outside.jpg, IMG_9.JPG's comment and one of a.jpg's two comments";
}

}  // namespace
