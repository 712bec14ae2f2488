#include "converter/conversion_driver.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <ctime>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "albumstore/album_file.h"
#include "albumstore/comment_file.h"
#include "converter/migration_plan.h"
#include "include/carried_comment.h"
#include "include/plmr_data_conv.h"
#include "platform/env.h"
#include "runtime/dlg_progress.h"
#include "runtime/headless_progress.h"
#include "runtime/settings.h"
#include "tests/support/folder_tree.h"
#include "tests/support/program_in_folder.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/scripted_extraction_library.h"
#include "tests/support/scripted_message_boxes.h"
#include "tests/support/show_text.h"
#include "tests/support/user_folders.h"

namespace {

using QV::QV_String;
using testing_support::Exists;
using testing_support::MakeFolders;
using testing_support::ProgramInFolder;
using testing_support::ReadFileBytes;
using testing_support::ScratchFolder;
using testing_support::ScriptedExtractionLibrary;
using testing_support::ScriptedMessageBoxes;
using testing_support::Show;
using testing_support::WriteFileBytes;

// "桜の写真": a picture folder whose name holds a trail byte 0x5C (ソ is 83 5C).
const char kSakura[] = "\x8d\xf7\x82\xcc\x8e\xca\x90\x5e";
const char kSoft[] = "\x83\x5c\x83\x74\x83\x67";  // "ソフト"

class ConversionDriverTest : public ::testing::Test {
 protected:
  ConversionDriverTest()
      : program_(dir_ / "program\\"),
        folders_(dir_ / ""),
        runner_(std::chrono::milliseconds(5)),
        scope_(runner_) {
    Settings("");
    paths_.configFile = QV_String((dir_ / "Albrix.ini").c_str());
    paths_.dataFolder = QV_String((dir_ / "data").c_str());
    paths_.categoryFileName = QV_String("Category.ini");
  }

  void Settings(const std::string& extraSystem, const std::string& extraMessages = "") {
    WriteFileBytes(dir_ / "program\\Env\\DataConv\\DataConv.ini",
                   "[SYSTEM]\r\nDSTCATEGORYTITLE=Imported\r\nConfigFileNameInCategory=Album.ini\r\n"
                   "DstConfigCategorySw_Section=View\r\nDstConfigCategorySw_Label=Categories\r\n" +
                       extraSystem +
                       "[MESSAGE]\r\nERR_SRCDATAREADING=cannot read\r\n"
                       "ERR_MAINCOPYNODIRENTRY=no pictures\r\nERR_MAINCOPYSTOPPED=stopped\r\n"
                       "ERR_MAINCOPY=failed\r\nERR_MAKEDSTDIR=cannot make %s\r\n"
                       "SUCCESS_CONVERTED=Done: %s\r\n" +
                       extraMessages);
  }

  // A picture in the source.
  std::string Picture(const std::string& folder, const std::string& name) {
    std::string box = dir_ / folder;
    MakeFolders(box);
    WriteFileBytes(box + "\\" + name, "picture " + name);
    return box + "\\" + name;
  }
  // The list line of a picture, with its comment carried in it when there is one.
  static std::string Line(const std::string& picture,
                          std::optional<std::string> comment = std::nullopt) {
    if (!comment) return "0," + picture + "\r\n";
    return "2," + picture + "\t" + carried_comment::Escape(*comment) + "\r\n";
  }

  // Start writes this list file and an account of photo boxes that gave their every record a
  // line, and answers the result.
  void StartGives(int result, const std::string& listText, const std::string& account = "") {
    library_.onStart = [result, listText, account](const std::string& path) {
      WriteFileBytes(path, listText);
      std::string appData =
          *platform::env().SpecialFolderPath(platform::SpecialFolder::kApplicationData);
      MakeFolders(appData + "\\Kaltor\\Melvato");
      WriteFileBytes(appData + "\\Kaltor\\Melvato\\account.log", account);
      return result;
    };
  }

  bool Run() { return QV::RunConversion(nullptr, paths_, library_); }

  std::string Category() const { return dir_ / "data\\a00000"; }
  std::string ListFile() const { return library_.listFilePaths.at(0); }

  ScratchFolder dir_;
  ProgramInFolder program_;
  testing_support::UserFolders folders_;
  ScriptedMessageBoxes boxes_;
  HeadlessProgressRunner runner_;
  ScopedProgressDialogRunner scope_;
  ScriptedExtractionLibrary library_;
  QV::DestinationPaths paths_;
};

TEST_F(ConversionDriverTest, BuildsRegistersAndCleansUp) {
  std::string a = Picture("Box\\2019", "a.jpg");
  std::string b = Picture("Box\\2019", "b.jpg");
  std::string c = Picture(std::string("Box\\") + kSakura, "c.jpg");
  std::string d = Picture("Box\\2019", "d.jpg");
  StartGives(Completed, Line(a, "first comment\r\nsecond line") + Line(b) + Line(c) +
                            Line(d, "on two boxes' lines"));

  EXPECT_TRUE(Run());

  // One album per folder, in order of first appearance, the pictures of one folder together.
  std::string first = Category() + "\\a00000", second = Category() + "\\a00001";
  for (const char* name : {"a.jpg", "b.jpg", "d.jpg"}) {
    EXPECT_EQ(ReadFileBytes(first + "\\DCIM\\100QVIMG\\" + name), std::string("picture ") + name);
  }
  EXPECT_EQ(ReadFileBytes(second + "\\DCIM\\100QVIMG\\c.jpg"), "picture c.jpg");
  EXPECT_FALSE(Exists(Category() + "\\a00002"));

  QV_String title, comment;
  std::string reason;
  ASSERT_TRUE(QV::ReadAlbumFile(ReadFileBytes(second + "\\__album.fal"), title, reason)) << reason;
  EXPECT_EQ(Show(title), kSakura);
  ASSERT_TRUE(QV::ReadCommentFile(ReadFileBytes(first + "\\a.fzt"), comment, reason)) << reason;
  EXPECT_EQ(Show(comment), "first comment\r\nsecond line");
  EXPECT_TRUE(Exists(first + "\\d.fzt"));
  EXPECT_FALSE(Exists(first + "\\b.fzt"));
  EXPECT_FALSE(Exists(second + "\\c.fzt"));

  // Registered, the user told, the list file gone.
  std::string categoryFile = dir_ / "data\\Category.ini";
  EXPECT_EQ(Show(QV::ReadIniString("DATA", "IDTBL", categoryFile.c_str())), "0");
  EXPECT_EQ(Show(QV::ReadIniString("ID00000", "TITLE", categoryFile.c_str())), "Imported");
  EXPECT_EQ(Show(QV::ReadIniString("View", "Categories", paths_.configFile.Text())), "1");
  EXPECT_EQ(boxes_.texts(), std::vector<std::string>{"Done: Imported"});
  EXPECT_EQ(library_.calls, (std::vector<std::string>{"Start", "Clean"}));
  EXPECT_EQ(ListFile().rfind(platform::env().TempFolder() + "Dat", 0), 0u) << ListFile();
  EXPECT_FALSE(Exists(ListFile()));

  // The progress window showed the configured texts.
  EXPECT_TRUE(runner_.LastWindow().ended);
}

TEST_F(ConversionDriverTest, EveryWayOutAfterTheListDialogCleansUp) {
  WriteFileBytes(dir_ / "blocker", "a file where the data folder should be");
  struct Case {
    const char* name;
    int start;
    bool removeListFile;  // Start leaves no list file to read
    std::string dataFolder;
    std::vector<std::string> shown;
    std::vector<std::string> calls;
  };
  const Case cases[] = {
      {"source error", SourceError, false, dir_ / "data", {"cannot read"}, {"Start", "Clean"}},
      {"list cancelled", ListCancelled, false, dir_ / "data", {}, {"Start"}},
      {"extraction cancelled", ExtractionCancelled, false, dir_ / "data", {}, {"Start", "Clean"}},
      {"list file unreadable", Completed, true, dir_ / "data", {"cannot read"}, {"Start", "Clean"}},
      {"no category folder",
       Completed,
       false,
       dir_ / "blocker\\data",
       {"cannot make " + (dir_ / "blocker")},
       {"Start", "Clean"}},
      {"an unknown result goes on", 7, true, dir_ / "data", {"cannot read"}, {"Start", "Clean"}},
  };
  for (const Case& c : cases) {
    ScriptedMessageBoxes boxes;
    ScriptedExtractionLibrary library;
    library.onStart = [&c](const std::string& path) {
      EXPECT_EQ(ReadFileBytes(path), "") << "made empty before Start";
      if (c.removeListFile) platform::env().RemoveFile(path);
      return c.start;
    };
    paths_.dataFolder = QV_String(c.dataFolder.c_str());
    EXPECT_FALSE(QV::RunConversion(nullptr, paths_, library)) << c.name;
    EXPECT_EQ(boxes.texts(), c.shown) << c.name;
    EXPECT_EQ(library.calls, c.calls) << c.name;
    EXPECT_FALSE(Exists(library.listFilePaths.at(0))) << c.name;
    EXPECT_FALSE(Exists(Category())) << c.name;
  }
}

TEST_F(ConversionDriverTest, AFailedWorkerRemovesTheCategoryFolder) {
  std::string a = Picture("Box", "a.jpg");
  struct Case {
    const char* name;
    std::string list;
    std::string shown;
  };
  const Case cases[] = {
      {"empty list file", "", "no pictures"},
      {"no line passes the rules", "0,\\root.jpg\r\n0,root.jpg\r\nnonsense\r\n", "no pictures"},
  };
  for (const Case& c : cases) {
    ScriptedMessageBoxes boxes;
    ScriptedExtractionLibrary library;
    library.onStart = [&c](const std::string& path) {
      WriteFileBytes(path, c.list);
      return Completed;
    };
    EXPECT_FALSE(QV::RunConversion(nullptr, paths_, library)) << c.name;
    ASSERT_EQ(boxes.shown().size(), 1u) << c.name;
    EXPECT_EQ(boxes.shown()[0].text, c.shown) << c.name;
    EXPECT_EQ(boxes.shown()[0].kind, ScriptedMessageBoxes::Kind::kWarning) << c.name;
    EXPECT_FALSE(Exists(Category())) << c.name;
    EXPECT_FALSE(Exists(dir_ / "data\\Category.ini")) << c.name << ": nothing registered";
    EXPECT_EQ(library.calls, (std::vector<std::string>{"Start", "Clean"})) << c.name;
    EXPECT_FALSE(Exists(library.listFilePaths.at(0))) << c.name;
  }
  EXPECT_EQ(ReadFileBytes(a), "picture a.jpg") << "the source is only read";
}

// One picture in trouble, as the system shows it: its copy fails, and so does every open of it to
// read, for the first `tries` copies (all of them when 0); or its drive is gone as a whole.
class PictureTrouble : public platform::EnvWrapper {
 public:
  PictureTrouble(std::string picture, platform::FailureReason reason, int tries = 0)
      : EnvWrapper(platform::env()),
        picture_(std::move(picture)),
        reason_(reason),
        tries_(tries),
        scope_(*this) {}
  bool CopyFileTo(const std::string& from, const std::string& to, bool failIfExists,
                  const platform::CopyProgress& progress) override {
    if (from == picture_ && (tries_ == 0 || copies < tries_)) {
      ++copies;
      return false;
    }
    return target().CopyFileTo(from, to, failIfExists, progress);
  }
  std::unique_ptr<platform::File> OpenFile(const std::string& path,
                                           platform::OpenMode mode) override {
    // Still held when the failed copy's picture is looked at, let go before the next copy.
    if (path == picture_ && !copyOnly && (tries_ == 0 || copies <= tries_)) return nullptr;
    return target().OpenFile(path, mode);
  }
  std::optional<platform::FileAttributes> GetAttributes(const std::string& path) override {
    if (driveGone && path == picture_.substr(0, 3)) return std::nullopt;
    return target().GetAttributes(path);
  }
  platform::FailureReason LastFailureReason() override { return reason_; }

  bool copyOnly = false;       // the picture itself opens: the copy's side failed
  bool driveGone = false;      // the picture's drive is no longer there
  std::atomic<int> copies{0};  // the failed copies of the picture

 private:
  std::string picture_;
  platform::FailureReason reason_;
  int tries_;
  platform::ScopedEnv scope_;
};

// A picture that cannot be read when its turn comes is left out, and its comment with it: the
// others arrive and are registered, and the report names it with the system's reason and quotes
// its comment. A picture another program holds is tried again for a few seconds.
TEST_F(ConversionDriverTest, APictureThatCannotBeReadCostsOnlyItself) {
  using platform::FailureReason;
  std::string a = Picture("Box", "a.jpg"), held = Picture("Box", "held.jpg");
  struct Case {
    FailureReason reason;
    const char* reported;
  };
  const Case cases[] = {
      {FailureReason::kMissing, "picture file missing"},
      {FailureReason::kAccessDenied, "picture not copied: not allowed to read it"},
      {FailureReason::kUnreadable, "picture not copied: the file or its disk is damaged"},
      {FailureReason::kInUse, "picture not copied: another program held it"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reported);
    testing_support::RemoveFolderTree(dir_ / "data");
    testing_support::RemoveFolderTree(dir_ / "Documents");
    MakeFolders(dir_ / "Documents");
    ScriptedMessageBoxes boxes;
    StartGives(Completed, Line(a, "kept") + Line(held, "by the sea\r\nin May"),
               "B,E,2," + dir_ / "Box\\box.xpb\r\n");
    PictureTrouble trouble(held, c.reason);
    EXPECT_TRUE(Run());
    EXPECT_EQ(trouble.copies.load(), c.reason == FailureReason::kInUse ? 6 : 1);
    std::string album = Category() + "\\a00000\\";
    EXPECT_EQ(ReadFileBytes(album + "DCIM\\100QVIMG\\a.jpg"), "picture a.jpg");
    EXPECT_TRUE(Exists(album + "a.fzt"));
    EXPECT_FALSE(Exists(album + "DCIM\\100QVIMG\\held.jpg"));
    EXPECT_FALSE(Exists(album + "held.fzt"));
    ASSERT_EQ(boxes.texts().size(), 2u);
    EXPECT_EQ(boxes.texts()[1].rfind(
                  "Pictures that did not come over: 1. Comments that did not come over: 1.\n", 0),
              0u)
        << boxes.texts()[1];
    auto reports = testing_support::TreeOf(dir_ / "Documents\\");
    ASSERT_EQ(reports.size(), 1u);
    const std::string& report = reports.begin()->second;
    EXPECT_NE(report.find("  Migrated: 1 pictures, 1 comments\r\n"
                          "  Picture not migrated: held.jpg (" +
                          std::string(c.reported) +
                          ")\r\n    Its comment:\r\n      by the sea\r\n      in May\r\n"),
              std::string::npos)
        << report;
    EXPECT_NE(report.find("In all: 1 albums, 1 pictures, 1 comments"), std::string::npos) << report;
  }
}

// Held for a moment only (a virus scanner's look), the picture arrives on a later try.
TEST_F(ConversionDriverTest, APictureHeldForAMomentArrives) {
  std::string held = Picture("Box", "held.jpg");
  StartGives(Completed, Line(held));
  PictureTrouble trouble(held, platform::FailureReason::kInUse, 2);
  EXPECT_TRUE(Run());
  EXPECT_EQ(trouble.copies.load(), 2);
  EXPECT_EQ(ReadFileBytes(Category() + "\\a00000\\DCIM\\100QVIMG\\held.jpg"), "picture held.jpg");
  EXPECT_EQ(boxes_.texts(), std::vector<std::string>{"Done: Imported"});
}

// A copy that fails while its picture can be read is the destination's trouble, and a picture
// whose drive is gone is the source's as a whole: either takes the whole run back, and the
// message names the destination's file or the source's drive, not the picture.
TEST_F(ConversionDriverTest, TheDestinationsOrTheSourcesTroubleTakesTheRunBack) {
  std::string settings = dir_ / "program\\Env\\DataConv\\DataConv.ini";
  WriteFileBytes(settings, ReadFileBytes(settings) +
                               "ERR_MAINCOPYAT=at %s: %s\r\nREASON_DISKFULL=full\r\n"
                               "REASON_MISSING=gone\r\nREASON_ACCESSDENIED=not allowed\r\n"
                               "ERR_MAINCOPYSOURCEGONE=the pictures' drive went away\r\n");
  std::string a = Picture("Box", "a.jpg"), held = Picture("Box", "held.jpg");
  std::string copy = Category() + "\\a00000\\DCIM\\100QVIMG\\held.jpg";
  struct Case {
    platform::FailureReason reason;
    bool copyOnly, driveGone;
    std::string shown;
  };
  const Case cases[] = {
      {platform::FailureReason::kDiskFull, false, false, "failed\n\nat " + copy + ": full"},
      {platform::FailureReason::kAccessDenied, true, false,
       "failed\n\nat " + copy + ": not allowed"},
      {platform::FailureReason::kMissing, false, true,
       "the pictures' drive went away\n\nat " + held.substr(0, 3) + ": gone"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    ScriptedMessageBoxes boxes;
    StartGives(Completed, Line(a) + Line(held));
    PictureTrouble trouble(held, c.reason);
    trouble.copyOnly = c.copyOnly;
    trouble.driveGone = c.driveGone;
    EXPECT_FALSE(Run());
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{c.shown});
    EXPECT_FALSE(Exists(Category()));
  }
}

// A category file that cannot be replaced (here a folder stands in its place) takes the whole
// migration back, and the user learns that the album store was not changed; a settings file
// kept from an earlier version lacks that message, and the general one stands in.
TEST_F(ConversionDriverTest, ARegistrationThatFailsTakesTheCategoryBack) {
  std::string a = Picture("Box", "a.jpg");
  MakeFolders(dir_ / "data\\Category.ini");
  for (bool withMessage : {true, false}) {
    SCOPED_TRACE(withMessage ? "with its message" : "without its message");
    Settings("", withMessage ? "ERR_DSTCATEGORYFILE=store unchanged\r\n" : "");
    ScriptedMessageBoxes boxes;
    StartGives(Completed, "0," + a + "\r\n");
    EXPECT_FALSE(Run());
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{withMessage ? "store unchanged" : "failed"});
    EXPECT_FALSE(Exists(Category()));
    EXPECT_FALSE(Exists(paths_.configFile.Text())) << "the view is not switched on";
  }
}

// The category switch only turns a view on: a destination installed but never started has no
// configuration folder, and the migration still succeeds.
TEST_F(ConversionDriverTest, ASwitchThatCannotBeWrittenDoesNotStopTheMigration) {
  std::string a = Picture("Box", "a.jpg");
  paths_.configFile = QV_String((dir_ / "never started\\Albrix.ini").c_str());
  StartGives(Completed, "0," + a + "\r\n");
  EXPECT_TRUE(Run());
  EXPECT_EQ(boxes_.texts(), std::vector<std::string>{"Done: Imported"});
  EXPECT_TRUE(Exists(Category() + "\\a00000\\DCIM\\100QVIMG\\a.jpg"));
  std::string categoryFile = dir_ / "data\\Category.ini";
  EXPECT_EQ(Show(QV::ReadIniString("DATA", "IDTBL", categoryFile.c_str())), "0");
}

// A listed number whose folder is gone is not taken again: its title would be overwritten.
TEST_F(ConversionDriverTest, TheNewCategoryTakesNoListedNumber) {
  std::string a = Picture("Box", "a.jpg");
  MakeFolders(dir_ / "data\\a00000");
  MakeFolders(dir_ / "data\\a00002");
  std::string categoryFile = dir_ / "data\\Category.ini";
  WriteFileBytes(categoryFile, "[DATA]\r\nIDTBL=0,1,2\r\n[ID00001]\r\nTITLE=Imported\r\n");
  StartGives(Completed, "0," + a + "\r\n");
  EXPECT_TRUE(Run());
  EXPECT_TRUE(Exists(dir_ / "data\\a00003\\a00000\\DCIM\\100QVIMG\\a.jpg"));
  EXPECT_FALSE(Exists(dir_ / "data\\a00001"));
  EXPECT_EQ(Show(QV::ReadIniString("DATA", "IDTBL", categoryFile.c_str())), "0,1,2,3");
  EXPECT_EQ(Show(QV::ReadIniString("ID00001", "TITLE", categoryFile.c_str())), "Imported");
  EXPECT_EQ(boxes_.texts(), std::vector<std::string>{"Done: Imported~2"});
}

// Holds the worker in its first picture copy until the user has pressed STOP.
class CopyWaitsForStop : public platform::EnvWrapper {
 public:
  CopyWaitsForStop() : EnvWrapper(platform::env()), scope_(*this) {}
  bool CopyFileTo(const std::string& from, const std::string& to, bool failIfExists,
                  const platform::CopyProgress& progress) override {
    while (!stopped) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return target().CopyFileTo(from, to, failIfExists, progress);
  }
  std::atomic<bool> stopped{false};

 private:
  platform::ScopedEnv scope_;
};

// The user presses STOP at the window's first tick, while the worker is held in its first copy.
class StopAtFirstTick {
 public:
  StopAtFirstTick()
      : runner_(std::chrono::milliseconds(5),
                [this](CDlgProgress& dialog, HeadlessProgressControls&, int tick) {
                  if (tick != 1) return;
                  dialog.OnStop();
                  copies_.stopped = true;
                }),
        scope_(runner_) {}

 private:
  CopyWaitsForStop copies_;
  HeadlessProgressRunner runner_;
  ScopedProgressDialogRunner scope_;
};

TEST_F(ConversionDriverTest, StoppedByTheUser) {
  std::string a = Picture("Box", "a.jpg"), b = Picture("Box", "b.jpg");
  StartGives(Completed, "0," + a + "\r\n0," + b + "\r\n");
  StopAtFirstTick stop;
  EXPECT_FALSE(Run());
  EXPECT_EQ(boxes_.texts(), std::vector<std::string>{"stopped"});
  EXPECT_EQ(boxes_.shown()[0].kind, ScriptedMessageBoxes::Kind::kWarning);
  EXPECT_FALSE(Exists(Category()));
  EXPECT_EQ(library_.calls, (std::vector<std::string>{"Start", "Clean"}));
}

TEST_F(ConversionDriverTest, AFixedListFileStaysOnEveryWayOut) {
  std::string fixed = dir_ / "list.txt";
  Settings("TmpLogFileName=" + fixed + "\r\n");
  std::string a = Picture("Box", "a.jpg");
  auto tempFiles = [] {
    auto entries = platform::env().ListEntries(platform::env().TempFolder() + "Dat*.tmp");
    return entries ? entries->size() : 0;
  };
  size_t tempBefore = tempFiles();
  for (int result : {Completed, ListCancelled, SourceError}) {
    ScriptedMessageBoxes boxes;
    ScriptedExtractionLibrary library;
    std::string text = "0," + a + "\r\n";
    library.onStart = [&](const std::string& path) {
      WriteFileBytes(path, text);
      return result;
    };
    QV::RunConversion(nullptr, paths_, library);
    EXPECT_EQ(library.listFilePaths, std::vector<std::string>{fixed}) << result;
    EXPECT_EQ(ReadFileBytes(fixed), text) << result;
  }
  EXPECT_EQ(tempFiles(), tempBefore) << "no temporary file made for nothing";
}

// The user's application-data folder in the test's folder, where a run records the category
// folder it fills; and a copy of the record whenever a picture is copied.
class RecordingAppData : public platform::EnvWrapper {
 public:
  explicit RecordingAppData(std::string folder)
      : EnvWrapper(platform::env()), folder_(std::move(folder)), scope_(*this) {}
  std::optional<std::string> SpecialFolderPath(platform::SpecialFolder which) override {
    if (which != platform::SpecialFolder::kApplicationData)
      return target().SpecialFolderPath(which);
    return folder_;
  }
  bool CopyFileTo(const std::string& from, const std::string& to, bool failIfExists,
                  const platform::CopyProgress& progress) override {
    std::string record = Exists(RecordPath()) ? ReadFileBytes(RecordPath()) : "";
    {
      std::lock_guard<std::mutex> lock(mutex_);  // copies are made a few at once
      recordDuringCopy = record;
    }
    return target().CopyFileTo(from, to, failIfExists, progress);
  }
  std::string RecordPath() const { return folder_ + "\\Kaltor\\Melvato\\category.log"; }

  std::mutex mutex_;
  std::string recordDuringCopy;

 private:
  std::string folder_;
  platform::ScopedEnv scope_;
};

// A file that another program holds open, so that it cannot be deleted for now (a viewer, a
// virus scanner): its deletion fails.
class HeldFile : public platform::EnvWrapper {
 public:
  explicit HeldFile(std::string path)
      : EnvWrapper(platform::env()), path_(std::move(path)), scope_(*this) {}
  bool RemoveFile(const std::string& path) override {
    return path != path_ && target().RemoveFile(path);
  }

 private:
  std::string path_;
  platform::ScopedEnv scope_;
};

// Message boxes that note, at each box, what the record of an unfinished category holds.
class RecordAtEachBox : public ScriptedMessageBoxes {
 public:
  explicit RecordAtEachBox(std::string record) : record_(std::move(record)) {}
  void ShowWarning(const char* caption, const char* text) override {
    Note();
    ScriptedMessageBoxes::ShowWarning(caption, text);
  }
  void ShowPlain(const char* caption, const char* text) override {
    Note();
    ScriptedMessageBoxes::ShowPlain(caption, text);
  }
  std::vector<std::string> records;  // "none" where there was none

 private:
  void Note() { records.push_back(Exists(record_) ? ReadFileBytes(record_) : "none"); }
  std::string record_;
};

TEST_F(ConversionDriverTest, TheCategoryFolderIsRecordedWhileItIsFilled) {
  RecordingAppData appData(dir_ / "AppData");
  StartGives(Completed, "0," + Picture("Box\\2019", "a.jpg") + "\r\n");
  EXPECT_TRUE(Run());
  EXPECT_EQ(appData.recordDuringCopy, Category() + "\r\n" + dir_ / "data\\Category.ini\r\n");
  EXPECT_FALSE(Exists(appData.RecordPath())) << "registered: nothing left for the next run";
}

// A run killed while it filled its category folder left that folder listed nowhere. The next
// run removes it, and only it: never a folder the category file lists, nor one the record
// does not name, nor anything the record names that is no category folder of its data folder.
TEST_F(ConversionDriverTest, TheNextRunRemovesTheFolderOfARunThatEndedAbruptly) {
  RecordingAppData appData(dir_ / "AppData");
  std::string data = dir_ / "data\\";
  struct Case {
    std::string recorded;
    bool removed;
    std::string list = "0,2";
  };
  const Case cases[] = {
      {data + "a00001", true},
      {data + "a00002", false},              // listed
      {data + "a00002", false, "0, 02"},     // listed, as the destination reads the list
      {data + "a00002", false, "0,\t2"},     // the same
      {dir_ / "Photos\\a00001", false},      // not in the data folder
      {data + "keep", false},                // not a category folder's name
      {data + "a00001\\..\\a00002", false},  // not a category folder's name either
  };
  for (const Case& c : cases) {
    for (std::string name : {"a00000", "a00001", "a00002", "a00003", "keep"}) {
      MakeFolders(data + name);
      WriteFileBytes(data + name + "\\Album.ini", name);
    }
    MakeFolders(dir_ / "Photos\\a00001");
    MakeFolders(dir_ / "AppData\\Kaltor\\Melvato");
    WriteFileBytes(dir_ / "Photos\\a00001\\pic.jpg", "the user's");
    WriteFileBytes(data + "Category.ini", "[DATA]\r\nIDTBL=" + c.list + "\r\n");
    WriteFileBytes(appData.RecordPath(), c.recorded + "\r\n" + data + "Category.ini\r\n");
    StartGives(ListCancelled, "");
    EXPECT_FALSE(Run());
    EXPECT_EQ(Exists(c.recorded), !c.removed) << c.recorded << " " << c.list;
    for (std::string name : {"a00000", "a00002", "a00003", "keep"}) {
      EXPECT_TRUE(Exists(data + name)) << c.recorded << ": " << name;
    }
    EXPECT_TRUE(Exists(dir_ / "Photos\\a00001\\pic.jpg"));
    EXPECT_FALSE(Exists(appData.RecordPath())) << c.recorded;
  }

  // A record of another category file than this run's is left for a run of that destination:
  // here a folder of the user's that merely looks like one, beside an empty "Category.ini".
  std::string other = dir_ / "Photos\\a00001";
  WriteFileBytes(dir_ / "Photos\\Category.ini", "");
  WriteFileBytes(appData.RecordPath(), other + "\r\n" + dir_ / "Photos\\Category.ini\r\n");
  StartGives(ListCancelled, "");
  EXPECT_FALSE(Run());
  EXPECT_TRUE(Exists(dir_ / "Photos\\a00001\\pic.jpg"));
  EXPECT_TRUE(Exists(appData.RecordPath()));
}

// Each destination's unfinished categories wait in the record for a run of that destination,
// whatever runs for others come between; one whose removal failed is tried again by the next.
TEST_F(ConversionDriverTest, TheRecordKeepsEachDestinationsUnfinishedCategoriesForItsRuns) {
  RecordingAppData appData(dir_ / "AppData");
  MakeFolders(dir_ / "AppData\\Kaltor\\Melvato");
  std::string other = dir_ / "other\\";  // the data folder of another destination
  MakeFolders(other + "a00001");
  WriteFileBytes(other + "Category.ini", "[DATA]\r\nIDTBL=0\r\n");
  std::string data = dir_ / "data\\";
  MakeFolders(data + "a00001");
  WriteFileBytes(data + "a00001\\held.jpg", "held");
  WriteFileBytes(data + "Category.ini", "[DATA]\r\nIDTBL=0\r\n");
  std::string otherEntry = other + "a00001\r\n" + other + "Category.ini\r\n";
  std::string heldEntry = data + "a00001\r\n" + data + "Category.ini\r\n";
  WriteFileBytes(appData.RecordPath(), otherEntry + heldEntry);
  StartGives(Completed, "0," + Picture("Box\\2019", "a.jpg") + "\r\n");
  {
    HeldFile held(data + "a00001\\held.jpg");
    EXPECT_TRUE(Run());
  }
  EXPECT_TRUE(Exists(other + "a00001"));
  EXPECT_TRUE(Exists(data + "a00002\\a00000\\DCIM\\100QVIMG\\a.jpg"));
  EXPECT_EQ(ReadFileBytes(appData.RecordPath()), otherEntry + heldEntry);

  EXPECT_TRUE(Run());
  EXPECT_FALSE(Exists(data + "a00001\\held.jpg"));
  EXPECT_TRUE(Exists(data + "a00001\\a00000\\DCIM\\100QVIMG\\a.jpg")) << "its number is free";
  EXPECT_EQ(ReadFileBytes(appData.RecordPath()), otherEntry);

  paths_.dataFolder = QV_String(other.c_str());
  StartGives(ListCancelled, "");
  EXPECT_FALSE(Run());
  EXPECT_FALSE(Exists(other + "a00001"));
  EXPECT_FALSE(Exists(appData.RecordPath()));
}

// The user may end the session while a message is up: by then the new category is listed, and
// the record no longer names it.
TEST_F(ConversionDriverTest, TheRecordIsClosedBeforeAnyMessage) {
  RecordingAppData appData(dir_ / "AppData");
  RecordAtEachBox boxes(appData.RecordPath());
  StartGives(Completed, "0," + Picture("Box\\2019", "a.jpg") + "\r\n");
  EXPECT_TRUE(Run());
  EXPECT_EQ(boxes.texts(), std::vector<std::string>{"Done: Imported"});
  EXPECT_EQ(boxes.records, std::vector<std::string>{"none"});
}

// A volume with this much room and allocation unit, whatever the system says.
class VolumeWithRoom : public platform::EnvWrapper {
 public:
  VolumeWithRoom(uint64_t free, uint64_t unit)
      : EnvWrapper(platform::env()), free_(free), unit_(unit), scope_(*this) {}
  std::optional<uint64_t> FreeSpace(const std::string& folder) override {
    asked = folder;
    return free_;
  }
  std::optional<uint64_t> AllocationUnit(const std::string& folder) override {
    unitAsked = folder;
    return unit_;
  }
  std::string asked, unitAsked;

 private:
  uint64_t free_;
  uint64_t unit_;
  platform::ScopedEnv scope_;
};

// The room is asked for before anything is made: a volume too small for the pictures ends the
// run with one message that says how much is needed and how much is free, and leaves the
// destination as it was; a volume large enough lets the run go on.
TEST_F(ConversionDriverTest, TheRoomIsCheckedBeforeAnythingIsMade) {
  WriteFileBytes(dir_ / "program\\Env\\DataConv\\DataConv.ini",
                 ReadFileBytes(dir_ / "program\\Env\\DataConv\\DataConv.ini") +
                     "ERR_DSTNOROOM=on %s need %s, free %s\r\n");
  std::string big = Picture("Box\\2019", "big.jpg");
  WriteFileBytes(big, std::string(3 * 1024 * 1024, 'x'));
  StartGives(Completed, Line(big) + Line(Picture("Box\\2019", "b.jpg")));
  {
    VolumeWithRoom small(2 * 1024 * 1024, 4096);
    EXPECT_FALSE(Run());
    EXPECT_EQ(small.asked, dir_.path()) << "the nearest folder that exists";
    EXPECT_EQ(small.unitAsked, dir_.path());
  }
  EXPECT_EQ(boxes_.texts(), std::vector<std::string>{"on " + (dir_ / "data").substr(0, 2) +
                                                     " need 4.0 MB, free 2.0 MB"});
  EXPECT_FALSE(Exists(dir_ / "data"));
  EXPECT_EQ(library_.calls, (std::vector<std::string>{"Start", "Clean"}));
  EXPECT_FALSE(Exists(ListFile()));

  VolumeWithRoom enough(5 * 1024 * 1024, 4096);
  EXPECT_TRUE(Run());
  EXPECT_TRUE(Exists(Category() + "\\a00000\\DCIM\\100QVIMG\\big.jpg"));
}

// Every file and folder takes whole allocation units: small pictures with their comments that
// fit a volume of 4 KB clusters with room to spare need more than it has free when its clusters
// are of 64 KB (exFAT gives large drives 128 KB).
TEST_F(ConversionDriverTest, TheRoomIsReckonedInTheVolumesAllocationUnits) {
  WriteFileBytes(dir_ / "program\\Env\\DataConv\\DataConv.ini",
                 ReadFileBytes(dir_ / "program\\Env\\DataConv\\DataConv.ini") +
                     "ERR_DSTNOROOM=on %s need %s, free %s\r\n");
  std::string list;
  for (int i = 0; i < 10; ++i) {
    std::string name = "p" + std::to_string(i) + ".jpg";
    list += Line(Picture("Box\\2019", name), "comment of " + name);
  }
  StartGives(Completed, list);
  const uint64_t free = 2 * 1024 * 1024;
  {
    VolumeWithRoom largeClusters(free, 64 * 1024);
    EXPECT_FALSE(Run());
  }
  EXPECT_EQ(boxes_.texts(), std::vector<std::string>{"on " + (dir_ / "data").substr(0, 2) +
                                                     " need 2.8 MB, free 2.0 MB"});
  EXPECT_FALSE(Exists(dir_ / "data"));

  VolumeWithRoom smallClusters(free, 4096);
  EXPECT_TRUE(Run());
  EXPECT_TRUE(Exists(Category() + "\\a00000\\DCIM\\100QVIMG\\p9.jpg"));
}

// Once the photo boxes are read and before anything is made, the plan in the settings' words:
// the photo boxes, pictures, their size, comments, where they go and the room there, about how
// long it takes. No ends the run as a cancel of the list does, with nothing made and no report.
// A routine question: it carries the information sign, not the warning one.
TEST_F(ConversionDriverTest, ThePlanSaysWhatWillHappenAndNoMakesNothing) {
  Settings("",
           "CONFIRMPLAN=%s boxes, %s pictures (%s), %s comments, to %s on %s, %s free, %s\r\n"
           "PLAN_UNKNOWN=?\r\n[DIALOG]\r\nDURATION_SECONDS=%s s\r\n");
  std::string list;
  for (const char* name : {"a.jpg", "b.jpg", "c.jpg"}) {
    std::string picture = Picture("Box\\2019", name);
    WriteFileBytes(picture, std::string(512 * 1024, 'p'));
    list += Line(picture, name[0] == 'b' ? std::optional<std::string>("comment") : std::nullopt);
  }
  StartGives(Completed, list, "B,E,2,C:\\Box\\one.xpb\r\nB,E,1,C:\\Box\\two.xpb\r\n");
  const std::string data = dir_ / "data";
  const std::string plan = "2 boxes, 3 pictures (1.5 MB), 1 comments, to " + data + " on " +
                           data.substr(0, 2) + ", 20 MB free, 5 s";
  VolumeWithRoom room(20 * 1024 * 1024, 4096);
  boxes_.QueueAnswer(false);
  EXPECT_FALSE(Run());
  EXPECT_EQ(boxes_.texts(), std::vector<std::string>{plan});
  EXPECT_EQ(boxes_.shown().at(0).kind, ScriptedMessageBoxes::Kind::kQuestion);
  EXPECT_FALSE(Exists(data));
  EXPECT_EQ(library_.calls, (std::vector<std::string>{"Start", "Clean"}));
  EXPECT_FALSE(Exists(ListFile()));
  auto documents = platform::env().ListEntries(dir_ / "Documents\\*.txt");
  EXPECT_TRUE(!documents || documents->empty()) << "no report of a run the user called off";

  boxes_.QueueAnswer(true);
  EXPECT_TRUE(Run());
  EXPECT_TRUE(Exists(Category() + "\\a00000\\DCIM\\100QVIMG\\c.jpg"));
}

// Pictures migrated before into this destination are named per photo box with their date, and
// left out when the user says so: a later run brings exactly what is new, edited or given another
// comment since. Neither the question nor the word that there is nothing new is a warning.
// Only a registered category is recorded, and one the user has deleted, or a new
// one that took its number, holds none of them.
TEST_F(ConversionDriverTest, ALaterRunBringsExactlyWhatIsNew) {
  Settings("",
           "MIGRATEDBEFORE=again?\\n%s\\n%s before, %s new\r\nMIGRATEDBEFOREBOX=%s: %s on %s\r\n"
           "NOTHINGNEW=nothing new\r\n");
  const std::string a = Picture("Box\\A", "a.jpg"), a2 = Picture("Box\\A", "a2.jpg");
  const std::string b = Picture("Box\\B", "b.jpg");
  const std::string boxA = dir_ / "Box\\A\\a.xpb", boxB = dir_ / "Box\\B\\b.xpb";
  const std::string boxC = dir_ / "Box\\C\\c.xpb";
  // The list and the account of boxes with these lines, a box's lines consecutive.
  auto start = [&](std::vector<std::pair<std::string, std::vector<std::string>>> boxes) {
    std::string list, account;
    for (const auto& [box, lines] : boxes) {
      account += "B,E," + std::to_string(lines.size()) + "," + box + "\r\n";
      for (const std::string& line : lines) list += line;
    }
    StartGives(Completed, list, account);
  };
  char today[16];
  std::time_t now = std::time(nullptr);
  std::strftime(today, sizeof today, "%Y-%m-%d", std::localtime(&now));
  const std::string day = today;
  auto copies = [&](const std::string& category) {
    std::vector<std::string> names;
    for (const auto& [path, bytes] : testing_support::TreeOf(dir_ / "data\\" + category + "\\")) {
      if (path.find("\\DCIM\\100QVIMG\\") != std::string::npos && path.back() != '\\') {
        names.push_back(path.substr(path.rfind('\\') + 1));
      }
    }
    std::sort(names.begin(), names.end());
    return names;
  };

  // A stopped run registers nothing and records nothing.
  start({{boxA, {Line(a), Line(a2)}}, {boxB, {Line(b, "b")}}});
  {
    StopAtFirstTick stop;
    EXPECT_FALSE(Run());
    EXPECT_EQ(boxes_.texts().back(), "stopped");
  }
  EXPECT_TRUE(Run());
  EXPECT_EQ(boxes_.texts().back(), "Done: Imported") << "nothing was asked";

  // The same pictures again: named per box, and left out, there is nothing new.
  boxes_.QueueAnswer(true);
  EXPECT_FALSE(Run());
  EXPECT_EQ(boxes_.texts().end()[-2], "again?\n" + boxA + ": 2 on " + day + "\n" + boxB +
                                          ": 1 on " + day + "\n3 before, 0 new");
  EXPECT_EQ(boxes_.texts().back(), "nothing new");
  EXPECT_EQ(boxes_.shown().end()[-2].kind, ScriptedMessageBoxes::Kind::kQuestion);
  EXPECT_EQ(boxes_.shown().back().kind, ScriptedMessageBoxes::Kind::kInformation);
  EXPECT_FALSE(Exists(dir_ / "data\\a00001"));

  // A picture added to a box, one edited, one given another comment, and a new box: exactly
  // those come over, and the report counts the one left out.
  const std::string a3 = Picture("Box\\A", "a3.jpg"), c = Picture("Box\\C", "c.jpg");
  WriteFileBytes(a2, "edited since");
  start({{boxA, {Line(a), Line(a2), Line(a3)}}, {boxB, {Line(b, "changed")}}, {boxC, {Line(c)}}});
  boxes_.QueueAnswer(true);
  EXPECT_TRUE(Run());
  EXPECT_EQ(boxes_.texts().end()[-2], "again?\n" + boxA + ": 1 on " + day + "\n1 before, 4 new");
  EXPECT_EQ(copies("a00001"), (std::vector<std::string>{"a2.jpg", "a3.jpg", "b.jpg", "c.jpg"}));
  bool counted = false;
  for (const auto& [name, report] : testing_support::TreeOf(dir_ / "Documents\\")) {
    counted |= report.find("Photo box: " + boxA +
                           "\r\n  Migrated: 2 pictures, 0 comments\r\n"
                           "  Left out, as migrated before: 1 pictures\r\n") != std::string::npos;
  }
  EXPECT_TRUE(counted);

  // A picture the user removed from its album by hand stays migrated; albums renamed in their
  // category, or the category renamed, are still where those pictures went.
  platform::env().RemoveFile(dir_ / "data\\a00001\\a00000\\DCIM\\100QVIMG\\a3.jpg");
  const std::string categoryFile = dir_ / "data\\Category.ini";
  const std::string albumList = dir_ / "data\\a00001\\Album.ini";
  const std::string categories = ReadFileBytes(categoryFile), albums = ReadFileBytes(albumList);
  WriteFileBytes(albumList,
                 "[DATA]\r\nIDTBL=0,1,2\r\n[ID00000]\r\nTITLE=x\r\n"
                 "[ID00001]\r\nTITLE=y\r\n[ID00002]\r\nTITLE=z\r\n");
  boxes_.QueueAnswer(true);
  EXPECT_FALSE(Run());
  EXPECT_EQ(boxes_.texts().back(), "nothing new");
  WriteFileBytes(albumList, albums);
  WriteFileBytes(categoryFile,
                 "[DATA]\r\nIDTBL=0,1\r\n[ID00000]\r\nTITLE=Imported\r\n"
                 "[ID00001]\r\nTITLE=Renamed by the user\r\n");
  boxes_.QueueAnswer(true);
  EXPECT_FALSE(Run());
  EXPECT_EQ(boxes_.texts().back(), "nothing new");
  WriteFileBytes(categoryFile, categories);

  // No migrates them all again.
  boxes_.QueueAnswer(false);
  EXPECT_TRUE(Run());
  EXPECT_EQ(copies("a00002").size(), 5u);

  // The user deletes every category and makes a new one, which takes the first number: nothing
  // counts as migrated any more.
  WriteFileBytes(categoryFile, "[DATA]\r\nIDTBL=0\r\n[ID00000]\r\nTITLE=Mine\r\n");
  for (const char* folder : {"a00000", "a00001", "a00002"}) {
    testing_support::RemoveFolderTree(dir_ / "data\\" + folder);
  }
  MakeFolders(dir_ / "data\\a00000");
  size_t shown = boxes_.texts().size();
  EXPECT_TRUE(Run());
  ASSERT_EQ(boxes_.texts().size(), shown + 1) << "nothing was asked";
  EXPECT_EQ(copies("a00001").size(), 5u);
}

}  // namespace
