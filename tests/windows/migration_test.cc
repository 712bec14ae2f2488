// The whole migration, as a user lives it: the real Albrix2_DataConv.exe and PLMRDataConv.dll,
// installed in a folder of the test's with the shipped DataConv.ini, run against a source
// installation (registry, "PBoxList.ini", photo boxes with Shift-JIS names) and a destination
// (configuration with another data folder, earlier categories) that the test lays out. The test
// answers the program's windows by clicking their buttons, then checks what the program left.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "albumstore/album_file.h"
#include "albumstore/comment_file.h"
#include "extraction/collection_contents.h"
#include "platform/env.h"
#include "platform/win32/win32_names.h"
#include "runtime/messages.h"
#include "runtime/quantities.h"
#include "runtime/settings.h"
#include "tests/extraction/photo_box_files.h"
#include "tests/extraction/test_installation.h"
#include "tests/extraction/test_registry.h"
#include "tests/support/folder_link.h"
#include "tests/support/folder_tree.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/show_text.h"
#include "tests/windows/migration_layout.h"
#include "tests/windows/program_driver.h"
#include "tests/windows/stamped_tree.h"
#include "tools/migration_check/migration_check.h"

namespace {

using QV::QV_String;
using testing_support::Exists;
using testing_support::FolderTree;
using testing_support::MakeFolders;
using testing_support::PictureSlot;
using testing_support::ProgramDriver;
using testing_support::ReadFileBytes;
using testing_support::ScratchFolder;
using testing_support::Show;
using testing_support::StampedTreeOf;
using testing_support::TreeDifferences;
using testing_support::TreeOf;
using testing_support::WindowKind;
using testing_support::WriteFileBytes;

// Shift-JIS names whose trail bytes include 0x5C, the backslash: 写真 and 表紙.
const std::string kPhotos = "\x8e\xca\x90\x5e";
const std::string kCover = "\x95\x5c\x8e\x86";
// Comments: "海の写真" over two lines, "ソフトクリーム", "夏".
const std::string kSeaComment = "\x8a\x43\x82\xcc\x8e\xca\x90\x5e\r\n2\x8d\x73\x96\xda";
const std::string kSoftComment = "\x83\x5c\x83\x74\x83\x67\x83\x4e\x83\x8a\x81\x5b\x83\x80";
const std::string kSummerComment = "\x89\xc4";
// What the extraction library calls itself, and its cancellation message.
const std::string kLibraryCaption =
    "\x83\x66\x83\x57\x83\x4a\x83\x81\x50\x65\x6c\x6d\x61\x72\x83\x66\x81\x5b\x83\x5e\x83\x52"
    "\x83\x93\x83\x6f\x81\x5b\x83\x5e";

// Where a run's pictures of its windows go: beside the test program, to be looked at.
std::string PicturesFolder(const std::string& run) {
  char current[MAX_PATH];
  GetCurrentDirectoryA(sizeof current, current);
  std::string folder = std::string(current) + "\\migration_pictures\\" + run + "\\";
  MakeFolders(folder);
  return folder;
}

// A top-level window of any program whose title holds the text, waited for a few seconds; none
// when no such window came.
HWND WaitForWindowTitled(const std::string& text) {
  struct Search {
    const std::string& text;
    HWND found = nullptr;
  } search{text};
  for (int attempt = 0; attempt < 100 && search.found == nullptr; ++attempt) {
    EnumWindows(
        [](HWND window, LPARAM data) -> BOOL {
          auto& search = *reinterpret_cast<Search*>(data);
          wchar_t wide[512] = L"";
          int length = GetWindowTextW(window, wide, 512);
          char title[1024] = "";
          WideCharToMultiByte(CP_ACP, 0, wide, length, title, sizeof title - 1, nullptr, nullptr);
          if (IsWindowVisible(window) &&
              std::string(title).find(search.text) != std::string::npos) {
            search.found = window;
            return FALSE;
          }
          return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    if (search.found == nullptr) Sleep(100);
  }
  return search.found;
}

size_t TemporaryListFiles() {
  auto entries = platform::env().ListEntries(platform::env().TempFolder() + "Dat*.tmp");
  return entries ? entries->size() : 0;
}

class MigrationTest : public ::testing::Test {
 protected:
  MigrationTest()
      : program_(dir_ / "program\\"),
        source_(dir_ / "source\\"),
        data_(dir_ / "Albrix Data\\"),
        appData_(*platform::env().SpecialFolderPath(platform::SpecialFolder::kApplicationData)) {
    InstallProgram();
    LaySource();
    LayDestination();
  }
  ~MigrationTest() override {
    RemoveTree(appData_ + "\\Albrix\\");
    TakeReports();
  }

  std::map<std::string, std::string> TakeReports() const {
    return testing_support::TakeReports(Show(Setting("REPORT", "FILENAME")));
  }

  void InstallProgram() { testing_support::InstallProgram(QV_BUILD_BIN, program_); }
  std::string SettingsFile() const { return program_ + "Env\\DataConv\\DataConv.ini"; }
  QV_String Setting(const char* section, const char* key) const {
    return QV::ReadIniString(section, key, SettingsFile().c_str());
  }
  // The bytes of the pictures the source's boxes carry, and of those a test adds, as the program
  // writes them.
  std::string PictureSize(const std::vector<std::string>& added = {}) const {
    size_t bytes = 0;
    for (const std::string& picture : added) bytes += ReadFileBytes(picture).size();
    for (const std::string& picture :
         {"IMG_0001.JPG", "IMG_0002.JPG", "IMG_0003.JPG", "IMG_0004.JPG", "IMG_0004.CR2",
          "2019\\a.jpg", "2019\\b.jpg", "2019\\c.jpg"}) {
      bytes += ReadFileBytes(cover_ + picture).size();
    }
    return QV::SizeInUnits(bytes + ReadFileBytes(defaultBox_ + "d1.jpg").size());
  }

  std::string Picture(const std::string& path) {
    WriteFileBytes(path, "JFIF picture bytes of " + path);
    return path;
  }

  // One edition in the registry, its "PBoxList.ini" naming the cover box, its default box.
  void LaySource() {
    cover_ = source_ + kPhotos + "\\" + kCover + "\\";
    defaultBox_ = source_ + "Default Box\\";
    MakeFolders(source_ + "install");
    MakeFolders(cover_ + "2019");
    MakeFolders(defaultBox_);
    WriteFileBytes(source_ + "install\\PBoxList.ini",
                   testing_support::PhotoBoxListIni({cover_.substr(0, cover_.size() - 1)}));
    for (const char* name :
         {"IMG_0001.JPG", "IMG_0002.JPG", "IMG_0003.JPG", "IMG_0004.JPG", "IMG_0004.CR2"})
      Picture(cover_ + name);
    // Besides pictures that come over: a record whose picture is missing, one whose name leads
    // out of the box's folder (to a picture that is there), two pictures whose comments need
    // one comment file, and a picture in a sub-folder with its comment.
    Picture(source_ + kPhotos + "\\outside.jpg");
    testing_support::WritePhotoBox(
        cover_ + "box.xpb",
        {PictureSlot{"IMG_0001.JPG", kSeaComment}, PictureSlot{"IMG_0002.JPG", std::nullopt},
         PictureSlot{"missing.jpg", "gone"}, PictureSlot{"IMG_0003.JPG", kSoftComment},
         PictureSlot{"..\\outside.jpg", "out"}, PictureSlot{"IMG_0004.JPG", "the JPEG's"},
         PictureSlot{"IMG_0004.CR2", "the raw one's"}, PictureSlot{"2019\\c.jpg", "from above"}});
    Picture(cover_ + "2019\\a.jpg");
    Picture(cover_ + "2019\\b.jpg");
    Picture(cover_ + "2019\\c.jpg");
    testing_support::WritePhotoBox(cover_ + "2019\\sub.xpb", {PictureSlot{"a.jpg", kSummerComment},
                                                              PictureSlot{"b.jpg", std::nullopt}});
    Picture(defaultBox_ + "d1.jpg");
    testing_support::WritePhotoBox(defaultBox_ + "d.xpb", {PictureSlot{"d1.jpg", "Default"}});
    registry_.emplace(
        testing_support::Regedit4({{"Software\\QRV\\PLMPBox\\path",
                                    {{"Install Path", source_ + "install"},
                                     {"Default Box", defaultBox_.substr(0, defaultBox_.size() - 1)},
                                     {"Current Box", cover_}},
                                    {}}}));
  }

  // Many pictures, so that the conversion runs long enough to be stopped: a click takes a second
  // or more to reach a window under Wine.
  void AddManyPictures(int perBox = 500) {
    std::string many = source_ + "Many\\";
    MakeFolders(many);
    for (int box = 0; box < 8; ++box) {
      testing_support::PhotoBoxSlots slots;
      for (int i = 0; i < perBox; ++i) {
        std::string name = "p" + std::to_string(box) + "_" + std::to_string(i) + ".jpg";
        Picture(many + name);
        slots.push_back(PictureSlot{name, "comment " + name});
      }
      testing_support::WritePhotoBox(many + "box" + std::to_string(box) + ".xpb", slots);
    }
    ListPhotoBoxFolders({cover_, many});
  }

  // Photo boxes whose every record names a picture that is not there: the extraction looks for
  // each, and takes long enough to be cancelled, though it writes nothing and hears its Cancel
  // only between photo boxes. Their folder, when added, stays until the test ends.
  std::string AddSlowPhotoBoxes() {
    std::string slow = source_ + "Slow\\";
    MakeFolders(slow);
    testing_support::PhotoBoxSlots slots;
    for (int i = 0; i < 5000; ++i) slots.push_back(PictureSlot{"gone" + std::to_string(i), "x"});
    for (int box = 0; box < 10; ++box) {
      testing_support::WritePhotoBox(slow + "box" + std::to_string(box) + ".xpb", slots);
    }
    return slow;
  }

  void ListPhotoBoxFolders(std::vector<std::string> folders) {
    std::vector<std::optional<std::string>> listed;
    for (const std::string& folder : folders) listed.push_back(folder.substr(0, folder.size() - 1));
    WriteFileBytes(source_ + "install\\PBoxList.ini", testing_support::PhotoBoxListIni(listed));
  }

  // The destination's data folder holds two categories, one of them under the title this run
  // registers.
  void LayDestination() {
    testing_support::LayDestination(appData_, data_, Setting("SYSTEM", "DSTCATEGORYTITLE").Text());
  }

  std::string ConfigSwitch() const {
    return Show(QV::ReadIniString("View", "CategoryView",
                                  (appData_ + "\\Albrix\\Albrix2\\Albrix2.ini").c_str()));
  }

  // What every run that did not convert must leave: the source as it was to the last time stamp,
  // no list file, no new category, the destination's files untouched.
  void ExpectNothingLeft(const FolderTree& sourceBefore, size_t listFilesBefore) {
    FolderTree sourceAfter = StampedTreeOf(source_);
    EXPECT_TRUE(sourceAfter == sourceBefore) << "the source changed:\n"
                                             << TreeDifferences(sourceBefore, sourceAfter);
    EXPECT_FALSE(Exists(data_ + "a00002"));
    EXPECT_EQ(Show(QV::ReadIniString("DATA", "IDTBL", (data_ + "Category.ini").c_str())), "0,1");
    EXPECT_EQ(ConfigSwitch(), "0");
    EXPECT_EQ(TemporaryListFiles(), listFilesBefore);
  }

  // Unless the test is about it, the offer to open the report is declined: the viewer it opens
  // would stay open after the program has ended.
  int Run(ProgramDriver& driver, bool openReport = false) {
    if (!openReport) driver.declineQuestionsEndingWith = Show(Setting("MESSAGE", "OFFERREPORT"));
    return driver.Run(program_ + "Albrix2_DataConv.exe");
  }

  // A text of the report as the report writes it: its line breaks are CR LF, for Notepad.
  std::string ReportLine(const char* key, std::initializer_list<const char*> fills = {}) const {
    std::string text = Show(QV::FormatTemplate(Setting("REPORT", key), fills)), line;
    for (char c : text) line += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return line + "\r\n";
  }

  // The report of the converting run, as Notepad would show it: each photo box with what came
  // over and, with its reason, each item that did not; then the totals and the category.
  void ExpectReport(const std::string& report, const std::string& title) const {
    auto reason = [&](const char* key) { return Show(Setting("REPORT", key)); };
    const std::string missing = reason("REASON_PICTUREMISSING");
    const std::string refused = reason("REASON_NAMEREFUSED");
    const std::string shared = reason("REASON_COMMENTSHARESFILE");
    const std::string coverBox = cover_ + "box.xpb", subBox = cover_ + "2019\\sub.xpb";
    // Each comment that did not come over, quoted whole under its item.
    auto quoted = [&](const char* comment) {
      return "    " + ReportLine("QUOTEDCOMMENT") + "      " + comment + "\r\n";
    };
    const std::string expected[] = {
        ReportLine("TITLE"),
        ReportLine("MIGRATED", {title.c_str()}),
        ReportLine("PHOTOBOX", {coverBox.c_str()}) + "  " + ReportLine("ARRIVED", {"6", "4"}) +
            "  " + ReportLine("PICTURELEFT", {"missing.jpg", missing.c_str()}) + quoted("gone") +
            "  " + ReportLine("PICTURELEFT", {"..\\outside.jpg", refused.c_str()}) + quoted("out") +
            "  " + ReportLine("COMMENTLEFT", {"IMG_0004.JPG", shared.c_str()}) +
            quoted("the JPEG's") + "\r\n",
        ReportLine("PHOTOBOX", {subBox.c_str()}) + "  " + ReportLine("ARRIVED", {"2", "1"}) +
            "\r\n",
        ReportLine("CATEGORY", {title.c_str()}),
    };
    for (const std::string& part : expected) {
      EXPECT_NE(report.find(part), std::string::npos) << part << "\nin:\n" << report;
    }
    // Nine pictures in three albums, six comments; the bytes grouped by thousands.
    const std::string size = PictureSize();
    EXPECT_NE(report.find(ReportLine("TOTALS", {"3", "9", "6", size.c_str()})), std::string::npos)
        << report;
    // The summary first: what did not come over, and what to do.
    EXPECT_NE(report.find(ReportLine("SUMMARYLEFT", {"2", "3"}) + ReportLine("NEXTSTEP")),
              std::string::npos)
        << report;
    EXPECT_EQ(report.find('\n'), report.find("\r\n") + 1) << "CR LF, for Notepad";
  }

  // The plan asked before the albums are made: the photo boxes, pictures, their size and the
  // comments, the data folder, its drive and the room there (whatever the volume has free),
  // about how long it takes.
  void ExpectPlan(const std::string& text, const char* boxes, const char* pictures,
                  const char* comments, const std::string& size) const {
    const std::string folder = data_.substr(0, data_.size() - 1);
    const std::string drive = data_.substr(0, 2);
    const std::string time = Show(Setting("DIALOG", "DURATION_FEWSECONDS"));
    const std::string expected = Show(QV::FormatTemplate(
        Setting("MESSAGE", "CONFIRMPLAN"), {boxes, pictures, size.c_str(), comments, folder.c_str(),
                                            drive.c_str(), "\x01", time.c_str()}));
    const size_t free = expected.find('\x01');
    ASSERT_NE(free, std::string::npos);
    EXPECT_EQ(text.substr(0, free), expected.substr(0, free));
    ASSERT_GE(text.size(), expected.size());
    EXPECT_EQ(text.substr(text.size() - (expected.size() - free - 1)), expected.substr(free + 1));
    EXPECT_NE(text.find("B", free), std::string::npos) << "a free space in KB, MB or GB: " << text;
  }

  ScratchFolder dir_;
  std::string program_, source_, data_, appData_, cover_, defaultBox_;
  std::optional<testing_support::TestRegistry> registry_;

  static void RemoveTree(const std::string& folder) {
    auto entries = platform::env().ListEntries(folder + "*");
    if (entries) {
      for (const auto& entry : *entries) {
        if (entry.name == "." || entry.name == "..") continue;
        if (entry.attributes.folder) {
          RemoveTree(folder + entry.name + "\\");
        } else {
          platform::env().RemoveFile(folder + entry.name);
        }
      }
    }
    platform::env().RemoveFolder(folder.substr(0, folder.size() - 1));
  }
};

TEST_F(MigrationTest, ConvertsEveryPhotoBoxIntoANewCategory) {
  FolderTree sourceBefore = StampedTreeOf(source_);
  size_t listFilesBefore = TemporaryListFiles();

  TakeReports();
  ProgramDriver driver({{WindowKind::kQuestion, IDYES},
                        {WindowKind::kPhotoBoxList, IDOK},
                        {WindowKind::kMessage, IDOK}},
                       PicturesFolder("converted"));
  EXPECT_EQ(Run(driver, /*openReport=*/true), 0);

  // What the user saw: the plan before the albums were made, the success, then what did not come
  // over and where the report is, with the offer to open it.
  ASSERT_EQ(driver.Sequence(), "question, list, question, message, question")
      << driver.Sequence(true);
  const auto& seen = driver.Seen();
  std::vector<std::string> questions;
  for (const auto& window : seen) {
    if (window.kind == WindowKind::kQuestion) questions.push_back(window.text);
  }
  ExpectPlan(questions.at(1), "3", "9", "7", PictureSize());
  auto box = [&](WindowKind kind) {
    return *std::find_if(seen.begin(), seen.end(), [&](auto& s) { return s.kind == kind; });
  };
  const std::string appName = Show(Setting("SYSTEM", "APPNAME"));
  EXPECT_EQ(box(WindowKind::kQuestion).caption, appName);
  EXPECT_EQ(box(WindowKind::kQuestion).text, Show(Setting("MESSAGE", "STARTWARNING")));
  std::vector<std::string> listed = box(WindowKind::kPhotoBoxList).items;
  std::vector<std::string> expectedList = {cover_ + "box.xpb", cover_ + "2019\\sub.xpb",
                                           defaultBox_ + "d.xpb"};
  std::sort(expectedList.begin(), expectedList.end());
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ(listed, expectedList);
  const std::string title = Show(Setting("SYSTEM", "DSTCATEGORYTITLE")) + "~2";
  EXPECT_EQ(box(WindowKind::kMessage).caption, appName);
  EXPECT_EQ(box(WindowKind::kMessage).text,
            testing_support::SuccessMessage(SettingsFile(), title, "9", "6", PictureSize()));
  // Yes to the offer opened the report where the shell opens text files.
  std::string documents =
      *platform::env().SpecialFolderPath(platform::SpecialFolder::kDocuments) + "\\";
  auto named = platform::env().ListEntries(documents + Show(Setting("REPORT", "FILENAME")) + " *");
  ASSERT_TRUE(named && named->size() == 1u);
  std::string stem = named->front().name.substr(0, named->front().name.rfind('.'));
  HWND viewer = WaitForWindowTitled(stem);
  EXPECT_NE(viewer, nullptr) << "no window shows the report " << stem;
  if (viewer != nullptr) {
    // Closed before the test ends: a viewer left open would hold the test's output open.
    PostMessageW(viewer, WM_CLOSE, 0, 0);
    for (int i = 0; i < 50 && IsWindow(viewer); ++i) Sleep(100);
  }
  std::map<std::string, std::string> reports = TakeReports();
  ASSERT_EQ(reports.size(), 1u);
  const std::string& reportPath = reports.begin()->first;
  EXPECT_EQ(seen.back().text,
            testing_support::ShortfallMessage(SettingsFile(), 1, 1, 3, reportPath) + "\n\n" +
                Show(Setting("MESSAGE", "OFFERREPORT")));
  ExpectReport(reports.begin()->second, title);

  // The new category, registered under a title of its own, with the view switched on.
  EXPECT_EQ(Show(QV::ReadIniString("DATA", "IDTBL", (data_ + "Category.ini").c_str())), "0,1,2");
  EXPECT_EQ(Show(QV::ReadIniString("ID00002", "TITLE", (data_ + "Category.ini").c_str())), title);
  EXPECT_EQ(ConfigSwitch(), "1");

  // One album per source folder, whatever order the folders were found in.
  const std::string category = data_ + "a00002\\";
  const std::string albumList = category + Show(Setting("SYSTEM", "ConfigFileNameInCategory"));
  EXPECT_EQ(Show(QV::ReadIniString("DATA", "IDTBL", albumList.c_str())), "0,1,2");
  struct Expected {
    std::vector<std::string> pictures;
    std::map<std::string, std::string> comments;  // comment file to comment
    std::string folder;
  };
  std::map<std::string, Expected> albums = {
      {kCover,
       {{"IMG_0001.JPG", "IMG_0002.JPG", "IMG_0003.JPG", "IMG_0004.JPG", "IMG_0004.CR2"},
        {{"IMG_0001.fzt", kSeaComment},
         {"IMG_0003.fzt", kSoftComment},
         {"IMG_0004.fzt", "the raw one's"}},
        cover_}},
      {"2019",
       {{"a.jpg", "b.jpg", "c.jpg"},
        {{"a.fzt", kSummerComment}, {"c.fzt", "from above"}},
        cover_ + "2019\\"}},
      {"Default Box", {{"d1.jpg"}, {{"d1.fzt", "Default"}}, defaultBox_}},
  };
  for (int i = 0; i < 3; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "a%05d\\", i);
    std::string album = category + name;
    QV_String albumTitle;
    std::string reason;
    ASSERT_TRUE(QV::ReadAlbumFile(ReadFileBytes(album + "__album.fal"), albumTitle, reason))
        << album << ": " << reason;
    auto expected = albums.find(Show(albumTitle));
    ASSERT_NE(expected, albums.end()) << Show(albumTitle);
    char section[16];
    std::snprintf(section, sizeof section, "ID%05d", i);
    EXPECT_EQ(Show(QV::ReadIniString(section, "TITLE", albumList.c_str())), Show(albumTitle));
    FolderTree files = TreeOf(album);
    FolderTree wanted = {{"__album.fal", files["__album.fal"]},
                         {"DCIM\\", "<folder>"},
                         {"DCIM\\100QVIMG\\", "<folder>"},
                         {"srcimg\\", "<folder>"},
                         {"thumbnale\\", "<folder>"}};
    for (const std::string& picture : expected->second.pictures) {
      wanted["DCIM\\100QVIMG\\" + picture] = ReadFileBytes(expected->second.folder + picture);
    }
    for (const auto& [file, comment] : expected->second.comments) {
      QV_String read;
      ASSERT_TRUE(QV::ReadCommentFile(files[file], read, reason)) << file << ": " << reason;
      EXPECT_EQ(Show(read), comment) << file;
      wanted[file] = files[file];
    }
    EXPECT_TRUE(files == wanted) << album << "\n" << TreeDifferences(wanted, files);
    albums.erase(expected);
  }
  EXPECT_FALSE(Exists(category + "a00003"));

  // The source untouched to the last time stamp, the list file gone.
  FolderTree sourceAfter = StampedTreeOf(source_);
  EXPECT_TRUE(sourceAfter == sourceBefore) << "the source changed:\n"
                                           << TreeDifferences(sourceBefore, sourceAfter);
  EXPECT_EQ(TemporaryListFiles(), listFilesBefore);
}

// One picture file reached twice is one picture. The default box's folder is also named through a
// junction; its photo box has a copy beside it that gives one picture another comment, and a
// photo box of two records whose names differ only in letter case, which Windows takes for one
// file. Each folder is one photo-box folder, each picture is copied once and counted once in the
// plan, the success and the report; of two comments one arrives, and the report and verify both
// name the other with the same reason.
TEST_F(MigrationTest, APictureReachedTwiceIsOnePicture) {
  const std::string junction = source_ + "Default Box (junction)";
  ASSERT_TRUE(
      testing_support::MakeFolderLink(junction, defaultBox_.substr(0, defaultBox_.size() - 1)));
  struct RemovedAtEnd {
    std::string link;
    ~RemovedAtEnd() { testing_support::RemoveFolderLink(link); }
  } removed{junction};
  registry_.emplace(
      testing_support::Regedit4({{"Software\\QRV\\PLMPBox\\path",
                                  {{"Install Path", source_ + "install"},
                                   {"Default Box", defaultBox_.substr(0, defaultBox_.size() - 1)},
                                   {"Current Box", junction}},
                                  {}}}));
  testing_support::WritePhotoBox(defaultBox_ + "d - copy.xpb",
                                 {PictureSlot{"d1.jpg", "Default, edited"}});
  const std::string e = Picture(defaultBox_ + "e.jpg");
  testing_support::WritePhotoBox(defaultBox_ + "case.xpb",
                                 {PictureSlot{"e.jpg", "lower"}, PictureSlot{"E.JPG", "upper"}});
  TakeReports();
  ProgramDriver driver({{WindowKind::kQuestion, IDYES},
                        {WindowKind::kPhotoBoxList, IDOK},
                        {WindowKind::kMessage, IDOK}});
  EXPECT_EQ(Run(driver), 0);

  // Each photo box listed once, as its own folder spells it.
  ASSERT_EQ(driver.Sequence(), "question, list, question, message, question")
      << driver.Sequence(true);
  std::vector<std::string> questions, messages, found;
  for (const auto& window : driver.Seen()) {
    if (window.kind == WindowKind::kQuestion) questions.push_back(window.text);
    if (window.kind == WindowKind::kMessage) messages.push_back(window.text);
    if (window.kind == WindowKind::kPhotoBoxList && found.empty()) found = window.items;
  }
  std::vector<std::string> listed = found;
  std::vector<std::string> expectedList = {cover_ + "box.xpb", cover_ + "2019\\sub.xpb",
                                           defaultBox_ + "d.xpb", defaultBox_ + "d - copy.xpb",
                                           defaultBox_ + "case.xpb"};
  std::sort(expectedList.begin(), expectedList.end());
  std::sort(listed.begin(), listed.end());
  ASSERT_EQ(listed, expectedList);
  const std::string size = PictureSize({e});
  ExpectPlan(questions.at(1), "5", "10", "8", size);
  const std::string title = Show(Setting("SYSTEM", "DSTCATEGORYTITLE")) + "~2";
  EXPECT_EQ(messages.at(0),
            testing_support::SuccessMessage(SettingsFile(), title, "10", "7", size));

  // One album per folder, one copy per picture, one comment of each picture's two.
  const std::string category = data_ + "a00002\\";
  EXPECT_FALSE(Exists(category + "a00003"));
  std::string defaultAlbum;
  for (const char* name : {"a00000\\", "a00001\\", "a00002\\"}) {
    if (Exists(category + name + "d1.fzt")) defaultAlbum = category + name;
  }
  ASSERT_FALSE(defaultAlbum.empty());
  auto copies = platform::env().ListEntries(defaultAlbum + "DCIM\\100QVIMG\\*.jpg");
  ASSERT_TRUE(copies);
  EXPECT_EQ(copies->size(), 2u) << "d1.jpg and e.jpg";
  auto commentOf = [&](const char* file) {
    QV_String comment;
    std::string reason;
    EXPECT_TRUE(QV::ReadCommentFile(ReadFileBytes(defaultAlbum + file), comment, reason)) << file;
    return Show(comment);
  };
  EXPECT_EQ(commentOf("e.fzt"), "upper");
  // The photo boxes of one folder are taken in the order the list showed them: the later's
  // comment arrives.
  bool copyLater = std::find(found.begin(), found.end(), defaultBox_ + "d - copy.xpb") >
                   std::find(found.begin(), found.end(), defaultBox_ + "d.xpb");
  const std::string arrived = copyLater ? "Default, edited" : "Default";
  const std::string other = copyLater ? "Default" : "Default, edited";
  EXPECT_EQ(commentOf("d1.fzt"), arrived);

  // The report quotes each comment that did not arrive under the photo box that gave it.
  std::map<std::string, std::string> reports = TakeReports();
  ASSERT_EQ(reports.size(), 1u);
  const std::string& report = reports.begin()->second;
  const std::string reason = Show(Setting("REPORT", "REASON_ANOTHERRECORDSCOMMENT"));
  auto quoted = [&](const std::string& comment) {
    return "    " + ReportLine("QUOTEDCOMMENT") + "      " + comment + "\r\n";
  };
  const std::string otherBox = defaultBox_ + (copyLater ? "d.xpb" : "d - copy.xpb");
  for (const std::string& part :
       {ReportLine("PHOTOBOX", {otherBox.c_str()}) + "  " + ReportLine("ARRIVED", {"1", "0"}) +
            "  " + ReportLine("COMMENTLEFT", {"d1.jpg", reason.c_str()}) + quoted(other),
        ReportLine("PHOTOBOX", {(defaultBox_ + "case.xpb").c_str()}) + "  " +
            ReportLine("ARRIVED", {"1", "1"}) + "  " +
            ReportLine("COMMENTLEFT", {"e.jpg", reason.c_str()}) + quoted("lower"),
        ReportLine("TOTALS", {"3", "10", "7", size.c_str()})}) {
    EXPECT_NE(report.find(part), std::string::npos) << part << "\nin:\n" << report;
  }
  EXPECT_EQ(questions.back(),
            testing_support::ShortfallMessage(SettingsFile(), 1, 1, 5, reports.begin()->first) +
                "\n\n" + Show(Setting("MESSAGE", "OFFERREPORT")));

  // Verify, given the photo boxes in the order the list showed them, names the same comments.
  extraction::CollectionContents contents = extraction::ReadCollectionContents(found);
  std::vector<extraction::HeldAlbum> numbered;
  for (const char* name : {"a00000\\", "a00001\\", "a00002\\"}) {
    QV_String albumTitle;
    std::string why;
    ASSERT_TRUE(QV::ReadAlbumFile(ReadFileBytes(category + name + "__album.fal"), albumTitle, why));
    for (const extraction::HeldAlbum& album : contents.albums) {
      if (album.title == Show(albumTitle)) numbered.push_back(album);
    }
  }
  ASSERT_EQ(numbered.size(), 3u);
  migration_check::CheckResult verified = migration_check::CheckMigration(
      category, numbered, Show(Setting("SYSTEM", "ConfigFileNameInCategory")));
  std::vector<std::string> losses;
  for (const migration_check::Loss& loss : verified.losses) {
    if (loss.picture.rfind(defaultBox_, 0) == 0) losses.push_back(LossLine(loss));
  }
  std::sort(losses.begin(), losses.end());
  const std::string lost = extraction::ShortfallText(extraction::Shortfall::kAnotherRecordsComment);
  EXPECT_EQ(
      losses,
      (std::vector<std::string>{
          "lost comment: " + defaultBox_ + "d1.jpg: " + lost + " (" + defaultAlbum + "d1.fzt)",
          "lost comment: " + defaultBox_ + "e.jpg: " + lost + " (" + defaultAlbum + "e.fzt)"}));
  EXPECT_EQ(verified.pictures, 10);
}

// The ways a run can end without converting; each shows what it must and leaves nothing.
TEST_F(MigrationTest, EveryOtherEndLeavesNothingBehind) {
  struct Case {
    const char* name;
    ProgramDriver::Answers answers;
    std::string sequence;
    std::string caption;  // of the last message, when there is one
    std::string text;
  };
  const std::string appName = Show(Setting("SYSTEM", "APPNAME"));
  auto message = [&](const char* key) { return Show(Setting("MESSAGE", key)); };
  const ProgramDriver::Answers startThen = {{WindowKind::kQuestion, IDYES},
                                            {WindowKind::kPhotoBoxList, IDOK},
                                            {WindowKind::kMessage, IDOK}};
  auto with = [&](WindowKind kind, int button) {
    ProgramDriver::Answers answers = startThen;
    answers[kind] = button;
    return answers;
  };

  FolderTree sourceBefore = StampedTreeOf(source_);
  size_t listFilesBefore = TemporaryListFiles();

  const Case plain[] = {
      {"answered No", {{WindowKind::kQuestion, IDNO}}, "question", "", ""},
      {"list cancelled", with(WindowKind::kPhotoBoxList, IDCANCEL), "question, list", "", ""},
  };
  for (const Case& c : plain) {
    ProgramDriver driver(c.answers);
    EXPECT_EQ(Run(driver), 0) << c.name;
    EXPECT_EQ(driver.Sequence(), c.sequence) << c.name;
    ExpectNothingLeft(sourceBefore, listFilesBefore);
  }
  {  // No to the plan: nothing made, not even a report
    TakeReports();
    ProgramDriver driver(startThen);
    driver.questionAnswers = {IDYES, IDNO};
    EXPECT_EQ(Run(driver), 0);
    EXPECT_EQ(driver.Sequence(), "question, list, question");
    ExpectNothingLeft(sourceBefore, listFilesBefore);
    EXPECT_TRUE(TakeReports().empty());
  }
  {  // the settings file missing: the program's own message, and nothing else
    const std::string settings = program_ + "Env\\DataConv\\DataConv.ini";
    const std::string kept = ReadFileBytes(settings);
    platform::env().RemoveFile(settings);
    ProgramDriver driver(startThen, PicturesFolder("no-settings"));
    EXPECT_EQ(Run(driver), 0);
    WriteFileBytes(settings, kept);
    ASSERT_EQ(driver.Sequence(), "message");
    // "もう一度インストールしてください" (install it again)
    EXPECT_NE(driver.Seen()[0].text.find("\x82\xe0\x82\xa4\x88\xea\x93\x78\x83\x43\x83\x93"
                                         "\x83\x58\x83\x67\x81\x5b\x83\x8b"),
              std::string::npos)
        << driver.Seen()[0].text;
    ExpectNothingLeft(sourceBefore, listFilesBefore);
    EXPECT_TRUE(TakeReports().empty());
  }

  {  // the destination application runs: by its mutex, then by its main window
    bool existed = false;
    auto running =
        platform::env().CreateNamedMutex(Show(Setting("SYSTEM", "AppMutexKey")), &existed);
    ProgramDriver byMutex({{WindowKind::kMessage, IDOK}});
    EXPECT_EQ(Run(byMutex), 0);
    ASSERT_EQ(byMutex.Sequence(), "message");
    EXPECT_EQ(byMutex.Seen()[0].text, message("ERR_MAINAPPRUNNING"));
  }
  {
    const std::string windowClass = Show(Setting("SYSTEM", "AppWndClass"));
    WNDCLASSA wc = {};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = windowClass.c_str();
    RegisterClassA(&wc);
    HWND main = CreateWindowExA(0, windowClass.c_str(), "Albrix 2", WS_OVERLAPPEDWINDOW, 0, 0, 200,
                                100, nullptr, nullptr, wc.hInstance, nullptr);
    ProgramDriver byWindow({{WindowKind::kMessage, IDOK}});
    EXPECT_EQ(Run(byWindow), 0);
    DestroyWindow(main);
    ASSERT_EQ(byWindow.Sequence(), "message");
    EXPECT_EQ(byWindow.Seen()[0].text, message("ERR_MAINAPPRUNNING"));
  }
  {  // another converter runs: this one ends without a word
    bool existed = false;
    auto other = platform::env().CreateNamedMutex(Show(Setting("SYSTEM", "MyMutexKey")), &existed);
    ProgramDriver second(startThen);
    EXPECT_EQ(Run(second), 0);
    EXPECT_EQ(second.Sequence(true), "");
  }
  ExpectNothingLeft(sourceBefore, listFilesBefore);

  {  // a photo box that cannot be read, after two that could
    WriteFileBytes(defaultBox_ + "zz_broken.xpb", "not a photo box");
    FolderTree before = StampedTreeOf(source_);
    ProgramDriver driver(startThen);
    EXPECT_EQ(Run(driver), 0);
    ASSERT_EQ(driver.Sequence(), "question, list, message");
    const std::string broken = defaultBox_ + "zz_broken.xpb";
    EXPECT_EQ(
        driver.Seen().back().text,
        message("ERR_SRCDATAREADING") + "\n\n" +
            Show(QV::FormatTemplate(Setting("MESSAGE", "ERR_SRCDATAREADINGAT"), broken.c_str())));
    ExpectNothingLeft(before, listFilesBefore);
    std::map<std::string, std::string> reports = TakeReports();
    ASSERT_EQ(reports.size(), 1u);
    // That nothing was migrated, and why: the message the user saw, naming the photo box.
    EXPECT_NE(reports.begin()->second.find(ReportLine("NOTHINGMIGRATED")), std::string::npos);
    EXPECT_NE(reports.begin()->second.find(broken), std::string::npos) << reports.begin()->second;
    EXPECT_EQ(reports.begin()->second.find(ReportLine("PHOTOBOX", {(cover_ + "box.xpb").c_str()})),
              std::string::npos)
        << "no account of each photo box in a run that migrated nothing";
    platform::env().RemoveFile(defaultBox_ + "zz_broken.xpb");
  }

  {  // the extraction cancelled: the library says so, the converter nothing more
    ListPhotoBoxFolders({cover_, AddSlowPhotoBoxes()});
    FolderTree slowBefore = StampedTreeOf(source_);
    ProgramDriver driver(with(WindowKind::kExtractionProgress, IDCANCEL),
                         PicturesFolder("extraction-cancelled"));
    EXPECT_EQ(Run(driver), 0);
    ASSERT_EQ(driver.Sequence(), "question, list, message") << driver.Sequence(true);
    EXPECT_EQ(driver.Seen().back().caption, kLibraryCaption);
    ExpectNothingLeft(slowBefore, listFilesBefore);
  }
  AddManyPictures();
  FolderTree manyBefore = StampedTreeOf(source_);
  {  // the conversion stopped
    ProgramDriver driver(with(WindowKind::kConversionProgress, 1000), PicturesFolder("stopped"));
    EXPECT_EQ(Run(driver), 0);
    ASSERT_EQ(driver.Sequence(), "question, list, question, message") << driver.Sequence(true);
    EXPECT_EQ(driver.Seen().back().caption, appName);
    EXPECT_EQ(driver.Seen().back().text, message("ERR_MAINCOPYSTOPPED"));
    // The first thing the user sees of the window is its message and a STOP that works.
    auto progress = std::find_if(driver.Seen().begin(), driver.Seen().end(), [](auto& seen) {
      return seen.kind == WindowKind::kConversionProgress;
    });
    ASSERT_NE(progress, driver.Seen().end());
    EXPECT_EQ(progress->firstText, Show(Setting("DIALOG", "MAINCOPY_PROGRESSMESSAGE")));
    EXPECT_TRUE(progress->stopEnabledAtFirst);
    ExpectNothingLeft(manyBefore, listFilesBefore);
  }
}

// A destination on a volume of its own (tests/windows/mounted_volume_test mounts one and names
// its drive): the run ends with the message that says how much room is needed and free, before
// anything is made, and the volume stays byte for byte as it was.
class MountedVolumeTest : public MigrationTest {
 protected:
  // The drive named in the variable, with the data folder on it; none when it names none.
  std::optional<std::string> DataFolderOn(const char* variable) {
    const char* volume = std::getenv(variable);
    if (volume == nullptr) return std::nullopt;
    data_ = std::string(volume) + "Albrix Data\\";
    testing_support::RemoveFolderTree(data_);
    MakeFolders(data_);
    LayDestination();
    return volume;
  }

  void ExpectTooLittleRoomOn(const std::string& volume, const std::string& run) {
    const FolderTree volumeBefore = TreeOf(volume), sourceBefore = StampedTreeOf(source_);
    const size_t listFilesBefore = TemporaryListFiles();
    TakeReports();

    ProgramDriver driver({{WindowKind::kQuestion, IDYES},
                          {WindowKind::kPhotoBoxList, IDOK},
                          {WindowKind::kMessage, IDOK}},
                         PicturesFolder(run));
    EXPECT_EQ(Run(driver), 0);

    ASSERT_EQ(driver.Sequence(), "question, list, message") << driver.Sequence(true);
    const std::string noRoom = Show(Setting("MESSAGE", "ERR_DSTNOROOM"));
    const std::string& text = driver.Seen().back().text;
    EXPECT_EQ(text.substr(0, noRoom.find("%s")), noRoom.substr(0, noRoom.find("%s"))) << text;
    const FolderTree volumeAfter = TreeOf(volume);
    EXPECT_TRUE(volumeAfter == volumeBefore) << TreeDifferences(volumeBefore, volumeAfter);
    ExpectNothingLeft(sourceBefore, listFilesBefore);
    std::map<std::string, std::string> reports = TakeReports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports.begin()->second.find(ReportLine("NOTHINGMIGRATED")), std::string::npos)
        << reports.begin()->second;
  }
};

// Three pictures larger together than the whole volume.
TEST_F(MountedVolumeTest, AVolumeTooSmallEndsTheRunBeforeAnythingIsMade) {
  auto volume = DataFolderOn("QV_SMALL_VOLUME");
  if (!volume) GTEST_SKIP() << "no small volume named in QV_SMALL_VOLUME";
  for (const char* name : {"IMG_0001.JPG", "IMG_0002.JPG", "IMG_0003.JPG"}) {
    WriteFileBytes(cover_ + name, std::string(1024 * 1024, 'p'));
  }
  ExpectTooLittleRoomOn(*volume, "small-volume");
}

// Another program fills the data folder's volume while the plan is up: the copy runs out of
// room, the run is taken back, and the message names the destination's file and the full disk,
// not the picture being copied.
TEST_F(MountedVolumeTest, AVolumeThatFillsDuringTheCopyIsNamedAndLeftAsItWas) {
  auto volume = DataFolderOn("QV_FILLING_VOLUME");
  if (!volume) GTEST_SKIP() << "no volume to fill named in QV_FILLING_VOLUME";
  for (const char* name : {"IMG_0001.JPG", "IMG_0002.JPG", "IMG_0003.JPG"}) {
    WriteFileBytes(cover_ + name, std::string(1024 * 1024, 'p'));
  }
  const FolderTree volumeBefore = TreeOf(*volume), sourceBefore = StampedTreeOf(source_);
  const std::string filler = *volume + "filler.bin";
  ProgramDriver driver({{WindowKind::kQuestion, IDYES},
                        {WindowKind::kPhotoBoxList, IDOK},
                        {WindowKind::kMessage, IDOK}},
                       PicturesFolder("filling-volume"));
  bool filled = false;
  driver.killWhen = [&] {
    size_t questions = 0;
    for (const auto& window : driver.Seen()) questions += window.kind == WindowKind::kQuestion;
    if (questions >= 2 && !filled) {
      filled = true;
      HANDLE file = CreateFileW(platform::win32::WideText(filler).c_str(), GENERIC_WRITE, 0,
                                nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
      const std::string block(64 * 1024, 'f');
      DWORD written = 0;
      while (WriteFile(file, block.data(), static_cast<DWORD>(block.size()), &written, nullptr) &&
             written == block.size()) {
      }
      CloseHandle(file);
    }
    return false;
  };
  EXPECT_EQ(Run(driver), 0);
  platform::env().RemoveFile(filler);

  ASSERT_EQ(driver.Sequence(), "question, list, question, message") << driver.Sequence(true);
  const std::string& text = driver.Seen().back().text;
  const std::string general = Show(Setting("MESSAGE", "ERR_MAINCOPY"));
  EXPECT_EQ(text.rfind(general, 0), 0u) << text;
  EXPECT_NE(text.find(data_ + "a00002\\"), std::string::npos) << text;
  EXPECT_NE(text.find(Show(Setting("MESSAGE", "REASON_DISKFULL"))), std::string::npos) << text;
  EXPECT_EQ(text.find(cover_), std::string::npos) << "names a source picture: " << text;
  const FolderTree volumeAfter = TreeOf(*volume);
  EXPECT_TRUE(volumeAfter == volumeBefore) << TreeDifferences(volumeBefore, volumeAfter);
  ExpectNothingLeft(sourceBefore, TemporaryListFiles());
  TakeReports();
}

// 1,200 small pictures with their comments: reckoned with 4 KB a file they need a third of the
// volume's free room, in its clusters of 64 KB four times it. Under Wine the volume declares
// clusters of 4 KB; only the files it allocates show the truth.
TEST_F(MountedVolumeTest, AVolumeOfLargeClustersIsReckonedInItsClusters) {
  auto volume = DataFolderOn("QV_LARGE_CLUSTER_VOLUME");
  if (!volume) GTEST_SKIP() << "no volume of large clusters named in QV_LARGE_CLUSTER_VOLUME";
  AddManyPictures(150);
  ExpectTooLittleRoomOn(*volume, "large-clusters");
}

// The program killed (no chance to clean up, as a crash or a power cut ends it) at the moment
// the category file first changes and at moments of the conversion, then run again to its end.
// The category file is the earlier one or the earlier one with one whole new category, never
// anything between; and after the next run the data folder holds the earlier entries and one
// complete new category, as after a run that was never interrupted, and the sources are as
// they were.
TEST_F(MigrationTest, AProgramKilledAtAnyMomentLosesNothing) {
  AddManyPictures();
  const ProgramDriver::Answers startThen = {{WindowKind::kQuestion, IDYES},
                                            {WindowKind::kPhotoBoxList, IDOK},
                                            {WindowKind::kMessage, IDOK}};
  const std::string categoryFile = data_ + "Category.ini";
  const FolderTree sourceBefore = StampedTreeOf(source_);
  const std::string categoriesBefore = ReadFileBytes(categoryFile);
  auto relayDestination = [&] {
    testing_support::RemoveFolderTree(data_);
    MakeFolders(data_);
    LayDestination();
  };
  relayDestination();

  ProgramDriver reference(startThen);
  ASSERT_EQ(Run(reference), 0);
  const FolderTree dataComplete = TreeOf(data_);
  const std::string categoriesComplete = ReadFileBytes(categoryFile);
  ASSERT_NE(categoriesComplete, categoriesBefore);

  // Whether the category file, or a file beside it, differs from before.
  auto categoryFileTouched = [&] {
    auto entries = platform::env().ListEntries(data_ + "*.*");
    if (!entries) return false;
    for (const auto& entry : *entries) {
      if (!entry.attributes.folder && entry.name != "Category.ini") return true;
    }
    return ReadFileBytes(categoryFile) != categoriesBefore;
  };
  struct Moment {
    std::string name;
    std::function<bool(const ProgramDriver&)> now;
  };
  auto intoConversion = [](int milliseconds) {
    auto since = std::make_shared<std::optional<std::chrono::steady_clock::time_point>>();
    return [since, milliseconds](const ProgramDriver& driver) {
      if (!*since) {
        for (const auto& seen : driver.Seen()) {
          if (seen.kind == WindowKind::kConversionProgress) *since = seen.shownAt;
        }
        if (!*since) return false;
      }
      return std::chrono::steady_clock::now() - **since >= std::chrono::milliseconds(milliseconds);
    };
  };
  const Moment moments[] = {
      {"the category file first changes",
       [&](const ProgramDriver&) { return categoryFileTouched(); }},
      {"as the conversion starts", intoConversion(0)},
      {"300 ms into the conversion", intoConversion(300)},
      {"1 s into the conversion", intoConversion(1000)},
  };
  int kills = 0;
  for (const Moment& moment : moments) {
    SCOPED_TRACE(moment.name);
    relayDestination();
    ProgramDriver killed(startThen);
    killed.killWhen = [&] { return moment.now(killed); };
    int ended = Run(killed);
    if (ended == ProgramDriver::kKilled) ++kills;
    std::string categories = ReadFileBytes(categoryFile);
    EXPECT_TRUE(categories == categoriesBefore || categories == categoriesComplete) << categories;

    ProgramDriver again(startThen);
    EXPECT_EQ(Run(again), 0);
    FolderTree data = TreeOf(data_);
    EXPECT_TRUE(data == dataComplete) << TreeDifferences(dataComplete, data);
    FolderTree source = StampedTreeOf(source_);
    EXPECT_TRUE(source == sourceBefore) << TreeDifferences(sourceBefore, source);
    EXPECT_FALSE(Exists(appData_ + "\\Kaltor\\Melvato\\category.log"));
  }
  EXPECT_GE(kills, 3) << "most moments must have come before the program ended by itself";
  std::printf("killed the program %d times of %zu moments\n", kills, std::size(moments));
}

// A second run over the same photo boxes names them with their pictures migrated before and the
// day, and as the default answer says leaves those out: nothing new comes over, nothing is made.
// A later run after changes brings exactly what is new.
TEST_F(MigrationTest, ALaterRunBringsExactlyWhatIsNew) {
  const ProgramDriver::Answers startThen = {{WindowKind::kQuestion, IDYES},
                                            {WindowKind::kPhotoBoxList, IDOK},
                                            {WindowKind::kMessage, IDOK}};
  ProgramDriver first(startThen);
  ASSERT_EQ(Run(first), 0);
  ASSERT_EQ(first.Sequence(), "question, list, question, message, question");
  const FolderTree dataBefore = TreeOf(data_);
  TakeReports();

  ProgramDriver second(startThen, PicturesFolder("second-run"));
  EXPECT_EQ(Run(second), 0);
  ASSERT_EQ(second.Sequence(), "question, list, question, message") << second.Sequence(true);
  std::vector<std::string> questions;
  for (const auto& window : second.Seen()) {
    if (window.kind == WindowKind::kQuestion) questions.push_back(window.text);
  }
  char today[16];
  std::time_t now = std::time(nullptr);
  std::strftime(today, sizeof today, "%Y-%m-%d", std::localtime(&now));
  const std::pair<std::string, const char*> boxes[] = {
      {cover_ + "box.xpb", "6"}, {cover_ + "2019\\sub.xpb", "2"}, {defaultBox_ + "d.xpb", "1"}};
  for (const auto& [box, pictures] : boxes) {
    std::string line = Show(QV::FormatTemplate(Setting("MESSAGE", "MIGRATEDBEFOREBOX"),
                                               {box.c_str(), pictures, today}));
    EXPECT_NE(questions.at(1).find(line), std::string::npos) << line << "\nin:\n" << questions[1];
  }
  EXPECT_EQ(second.Seen().back().text, Show(Setting("MESSAGE", "NOTHINGNEW")));
  const FolderTree dataAfter = TreeOf(data_);
  EXPECT_TRUE(dataAfter == dataBefore) << TreeDifferences(dataBefore, dataAfter);
  EXPECT_TRUE(TakeReports().empty());

  // A picture added to a box, one edited, one given another comment, and a new box: a run
  // answered by its defaults brings exactly those, into a category of their own.
  Picture(cover_ + "2019\\new.jpg");
  testing_support::WritePhotoBox(
      cover_ + "2019\\sub.xpb",
      {PictureSlot{"a.jpg", "summer, written again"}, PictureSlot{"b.jpg", std::nullopt},
       PictureSlot{"new.jpg", "new"}});
  WriteFileBytes(defaultBox_ + "d1.jpg", "edited since");
  const std::string added = source_ + "Added\\";
  MakeFolders(added);
  Picture(added + "x.jpg");
  testing_support::WritePhotoBox(added + "x.xpb", {PictureSlot{"x.jpg", "x"}});
  ListPhotoBoxFolders({cover_, added});
  ProgramDriver third(startThen, PicturesFolder("third-run"));
  EXPECT_EQ(Run(third), 0);
  ASSERT_EQ(third.Sequence(), "question, list, question, question, message, question")
      << third.Sequence(true);
  std::vector<std::string> arrived;
  for (const auto& [path, bytes] : TreeOf(data_ + "a00003\\")) {
    if (path.find("DCIM\\100QVIMG\\") != std::string::npos && path.back() != '\\') {
      arrived.push_back(path.substr(path.rfind('\\') + 1));
    }
  }
  std::sort(arrived.begin(), arrived.end());
  EXPECT_EQ(arrived, (std::vector<std::string>{"a.jpg", "d1.jpg", "new.jpg", "x.jpg"}));
  TakeReports();
}

// Pictures, comments and albums of the folders that a run made in the category folder, read with
// verify's own rules, beside the albums the photo boxes hold.
migration_check::CheckResult VerifyCategory(const std::string& category,
                                            const std::vector<std::string>& photoBoxes,
                                            const std::string& albumListName) {
  extraction::CollectionContents contents = extraction::ReadCollectionContents(photoBoxes);
  std::vector<extraction::HeldAlbum> numbered;
  for (int i = 0;; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "a%05d\\", i);
    if (!Exists(category + name + "__album.fal")) break;
    QV_String title;
    std::string reason;
    EXPECT_TRUE(QV::ReadAlbumFile(ReadFileBytes(category + name + "__album.fal"), title, reason));
    for (const extraction::HeldAlbum& album : contents.albums) {
      if (album.title == Show(title)) numbered.push_back(album);
    }
  }
  return migration_check::CheckMigration(category, numbered, albumListName);
}

// Pictures in trouble when their turn comes, as a real collection has them: one deleted after
// the plan, one that another program holds for the whole run, one it holds for a few seconds, one
// hidden and marked as a system file. Only the first two are left out, each named in the report
// with its reason and its comment; the run ends in success, and verify names the same pictures.
TEST_F(MigrationTest, APictureInTroubleCostsOnlyItself) {
  const std::string trouble = source_ + "Trouble\\";
  MakeFolders(trouble);
  for (const char* name : {"kept.jpg", "deleted.jpg", "held.jpg", "brief.jpg", "hidden.jpg"}) {
    Picture(trouble + name);
  }
  testing_support::WritePhotoBox(
      trouble + "trouble.xpb",
      {PictureSlot{"kept.jpg", "kept"}, PictureSlot{"deleted.jpg", "deleted's comment"},
       PictureSlot{"brief.jpg", "brief"}, PictureSlot{"held.jpg", "held's comment"},
       PictureSlot{"hidden.jpg", std::nullopt}});
  const std::wstring hidden = platform::win32::WideText(trouble + "hidden.jpg");
  ASSERT_TRUE(SetFileAttributesW(hidden.c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM));
  ListPhotoBoxFolders({trouble});
  FolderTree sourceBefore = StampedTreeOf(source_);
  TakeReports();

  // Once the plan is up, before any copy: the deletion and the other program's hold.
  HANDLE held = INVALID_HANDLE_VALUE, brief = INVALID_HANDLE_VALUE;
  std::chrono::steady_clock::time_point planAt;
  auto holdOpen = [](const std::string& path) {
    return CreateFileW(platform::win32::WideText(path).c_str(), GENERIC_READ, 0, nullptr,
                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  };
  ProgramDriver driver({{WindowKind::kQuestion, IDYES},
                        {WindowKind::kPhotoBoxList, IDOK},
                        {WindowKind::kMessage, IDOK}},
                       PicturesFolder("trouble"));
  driver.killWhen = [&] {
    size_t questions = 0;
    for (const auto& window : driver.Seen()) questions += window.kind == WindowKind::kQuestion;
    if (questions >= 2 && held == INVALID_HANDLE_VALUE) {
      DeleteFileW(platform::win32::WideText(trouble + "deleted.jpg").c_str());
      held = holdOpen(trouble + "held.jpg");
      brief = holdOpen(trouble + "brief.jpg");
      planAt = std::chrono::steady_clock::now();
    }
    if (brief != INVALID_HANDLE_VALUE &&
        std::chrono::steady_clock::now() - planAt > std::chrono::seconds(4)) {
      CloseHandle(brief);
      brief = INVALID_HANDLE_VALUE;
    }
    return false;
  };
  EXPECT_EQ(Run(driver), 0);
  ASSERT_NE(held, INVALID_HANDLE_VALUE) << "the plan was never seen";
  CloseHandle(held);
  if (brief != INVALID_HANDLE_VALUE) CloseHandle(brief);

  ASSERT_EQ(driver.Sequence(), "question, list, question, message, question")
      << driver.Sequence(true);
  std::map<std::string, std::string> reports = TakeReports();
  ASSERT_EQ(reports.size(), 1u);
  const auto& [reportPath, report] = *reports.begin();
  // Not on the disk: missing.jpg and deleted.jpg; not copied: ..\outside.jpg and held.jpg.
  EXPECT_EQ(driver.Seen().back().text,
            testing_support::ShortfallMessage(SettingsFile(), 2, 2, 5, reportPath) + "\n\n" +
                Show(Setting("MESSAGE", "OFFERREPORT")));
  auto left = [&](const char* name, const char* reason, const char* comment) {
    return "  " + ReportLine("PICTURELEFT", {name, Show(Setting("REPORT", reason)).c_str()}) +
           "    " + ReportLine("QUOTEDCOMMENT") + "      " + comment + "\r\n";
  };
  for (const std::string& part : {left("deleted.jpg", "REASON_PICTUREMISSING", "deleted's comment"),
                                  left("held.jpg", "REASON_PICTUREINUSE", "held's comment")}) {
    EXPECT_NE(report.find(part), std::string::npos) << part << "\nin:\n" << report;
  }

  // The album holds what could be read, each copy an ordinary file; verify names the two left.
  std::string album;
  for (int i = 0; i < 3 && album.empty(); ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "a%05d\\", i);
    if (Exists(data_ + "a00002\\" + name + "DCIM\\100QVIMG\\kept.jpg")) {
      album = data_ + "a00002\\" + name;
    }
  }
  ASSERT_FALSE(album.empty());
  FolderTree files = TreeOf(album + "DCIM\\100QVIMG\\");
  EXPECT_EQ(files.size(), 3u) << TreeDifferences({}, files);
  for (const char* name : {"kept.jpg", "brief.jpg", "hidden.jpg"}) {
    EXPECT_EQ(files[name], ReadFileBytes(trouble + name)) << name;
  }
  EXPECT_TRUE(Exists(album + "kept.fzt"));
  EXPECT_TRUE(Exists(album + "brief.fzt"));
  EXPECT_FALSE(Exists(album + "held.fzt"));
  DWORD copied =
      GetFileAttributesW(platform::win32::WideText(album + "DCIM\\100QVIMG\\hidden.jpg").c_str());
  EXPECT_EQ(copied & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM), 0u) << copied;
  EXPECT_NE(GetFileAttributesW(hidden.c_str()) & FILE_ATTRIBUTE_HIDDEN, 0u) << "the source stays";

  migration_check::CheckResult verified =
      VerifyCategory(data_ + "a00002\\",
                     {cover_ + "box.xpb", cover_ + "2019\\sub.xpb", trouble + "trouble.xpb",
                      defaultBox_ + "d.xpb"},
                     Show(Setting("SYSTEM", "ConfigFileNameInCategory")));
  std::vector<std::string> lost;
  for (const migration_check::Loss& loss : verified.losses) {
    if (!loss.comment) lost.push_back(loss.picture);
  }
  EXPECT_EQ(lost, std::vector<std::string>{trouble + "held.jpg"});
  EXPECT_EQ(verified.expectedPictures - verified.pictures, 1);

  // The source as it was, but for the picture another program deleted (and its folder's time).
  FolderTree sourceAfter = StampedTreeOf(source_);
  for (const char* changed : {"Trouble\\deleted.jpg", "Trouble\\"}) sourceBefore.erase(changed);
  sourceAfter.erase("Trouble\\");
  EXPECT_TRUE(sourceAfter == sourceBefore) << TreeDifferences(sourceBefore, sourceAfter);
}

// A registered photo box on a drive that is not connected is named, with its drive, before the
// plan; Yes migrates the others, and the report names the folder that could not be reached.
TEST_F(MigrationTest, APhotoBoxOnADriveNotConnectedIsNamedBeforeThePlan) {
  char letter = 0;
  for (char c = 'Q'; c <= 'Y' && letter == 0; ++c) {
    if (GetDriveTypeA((std::string(1, c) + ":\\").c_str()) == DRIVE_NO_ROOT_DIR) letter = c;
  }
  ASSERT_NE(letter, 0) << "every drive letter is taken";
  const std::string away = std::string(1, letter) + ":\\" + kPhotos;
  ListPhotoBoxFolders({cover_, away + "\\"});
  TakeReports();
  ProgramDriver driver({{WindowKind::kQuestion, IDYES},
                        {WindowKind::kPhotoBoxList, IDOK},
                        {WindowKind::kMessage, IDOK}},
                       PicturesFolder("drive-not-connected"));
  EXPECT_EQ(Run(driver), 0);
  ASSERT_EQ(driver.Sequence(), "question, list, question, question, message, question")
      << driver.Sequence(true);
  const std::string drive = away.substr(0, 2);
  const std::string line = Show(
      QV::FormatTemplate(Setting("MESSAGE", "UNREACHABLEFOLDER"), {away.c_str(), drive.c_str()}));
  std::vector<std::string> questions;
  for (const auto& window : driver.Seen()) {
    if (window.kind == WindowKind::kQuestion) questions.push_back(window.text);
  }
  EXPECT_EQ(questions.at(1),
            Show(QV::FormatTemplate(Setting("MESSAGE", "UNREACHABLEFOLDERS"), line.c_str())));
  std::map<std::string, std::string> reports = TakeReports();
  ASSERT_EQ(reports.size(), 1u);
  const std::string reported = ReportLine("UNREACHABLE", {away.c_str(), drive.c_str()});
  EXPECT_NE(reports.begin()->second.find(reported), std::string::npos) << reported << "\nin:\n"
                                                                       << reports.begin()->second;
  EXPECT_TRUE(Exists(data_ + "a00002\\a00000\\__album.fal")) << "the others came over";
}

// Folders whose names the code page cannot spell (🌸, 𠮷), beside ordinary ones, and pictures, a
// photo-box file and copies whose paths pass 260 characters: every picture arrives with its
// comment, and verify finds the category complete.
TEST_F(MigrationTest, EveryNameAndLengthThatWindowsAllowsComesOver) {
  const std::string blossom = cover_ + "<U+1F338>\x82\xa8\x89\xd4\x8c\xa9\\";  // 🌸お花見
  const std::string yoshida = cover_ + "<U+20BB7>\x93\x63\\";                  // 𠮷田
  const std::string deep = cover_ + std::string(120, 'a') + "\\" + std::string(100, 'b') + "\\";
  const std::string longName = std::string(180, 'p') + ".jpg";
  for (const std::string& folder : {blossom, yoshida, deep}) MakeFolders(folder);
  Picture(blossom + "\x8d\xf7.jpg");  // 桜
  testing_support::WritePhotoBox(blossom + "hanami.xpb",
                                 {PictureSlot{"\x8d\xf7.jpg", "\x96\x9e\x8a\x4a"}});  // 満開
  Picture(yoshida + "family.jpg");
  testing_support::WritePhotoBox(yoshida + "y.xpb", {PictureSlot{"family.jpg", "family"}});
  Picture(deep + longName);
  testing_support::WritePhotoBox(deep + std::string(40, 'x') + ".xpb",
                                 {PictureSlot{longName, "a long way down"}});
  ASSERT_GT(deep.size() + 40 + 4, 260u);

  ProgramDriver driver({{WindowKind::kQuestion, IDYES},
                        {WindowKind::kPhotoBoxList, IDOK},
                        {WindowKind::kMessage, IDOK}},
                       PicturesFolder("names-and-lengths"));
  EXPECT_EQ(Run(driver), 0);
  ASSERT_EQ(driver.Sequence(), "question, list, question, message, question")
      << driver.Sequence(true);
  // Only what the first run's own boxes leave out is missing: the shortfall counts as before.
  EXPECT_EQ(
      driver.Seen().back().text.rfind(
          testing_support::ShortfallMessage(SettingsFile(), 1, 1, 3, "\x01").substr(0, 200), 0),
      0u)
      << driver.Seen().back().text;

  const std::string category = data_ + "a00002\\";
  migration_check::CheckResult verified = VerifyCategory(
      category,
      {cover_ + "box.xpb", cover_ + "2019\\sub.xpb", defaultBox_ + "d.xpb", blossom + "hanami.xpb",
       yoshida + "y.xpb", deep + std::string(40, 'x') + ".xpb"},
      Show(Setting("SYSTEM", "ConfigFileNameInCategory")));
  EXPECT_TRUE(verified.readable);
  EXPECT_EQ(verified.expectedAlbums, 6);
  EXPECT_EQ(verified.albums, 6);
  EXPECT_EQ(verified.pictures, verified.expectedPictures);
  for (const migration_check::Loss& loss : verified.losses) {
    EXPECT_EQ(loss.picture.find(cover_ + "<U+"), std::string::npos) << LossLine(loss);
    EXPECT_EQ(loss.picture.find(deep), std::string::npos) << LossLine(loss);
  }
  // Albrix 2 reads titles in the code page: 🌸 shows as "？", and the report names that album
  // under its photo box, whose path spells the folder's real name.
  const std::string blossomTitle = "\x81\x48\x82\xa8\x89\xd4\x8c\xa9";  // ？お花見
  bool titled = false;
  for (int i = 0; i < 6; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "a%05d\\", i);
    QV_String title;
    std::string reason;
    ASSERT_TRUE(QV::ReadAlbumFile(ReadFileBytes(category + name + "__album.fal"), title, reason));
    titled = titled || Show(title) == blossomTitle;
  }
  EXPECT_TRUE(titled);
  std::map<std::string, std::string> reports = TakeReports();
  ASSERT_EQ(reports.size(), 1u);
  const std::string box = blossom + "hanami.xpb";
  EXPECT_NE(reports.begin()->second.find(ReportLine("PHOTOBOX", {box.c_str()}) + "  " +
                                         ReportLine("ALBUMRENAMED", {blossomTitle.c_str()})),
            std::string::npos)
      << reports.begin()->second;
}

// Points the user's application-data and documents folders elsewhere for its lifetime, as the
// shell finds them for every program of the prefix: through the user's shell folders in the
// registry.
class RedirectedUserFolders {
 public:
  RedirectedUserFolders(const std::wstring& appData, const std::wstring& documents) {
    RegCreateKeyExW(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key_,
                    nullptr);
    Redirect(L"AppData", appData);
    Redirect(L"Personal", documents);
  }
  ~RedirectedUserFolders() {
    for (const auto& [name, old] : old_) {
      if (old) {
        Set(name, *old);
      } else {
        RegDeleteValueW(key_, name.c_str());
      }
    }
    RegCloseKey(key_);
  }

 private:
  static constexpr const wchar_t* kKey =
      L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";
  void Redirect(const std::wstring& name, const std::wstring& folder) {
    wchar_t value[1024];
    DWORD size = sizeof value;
    bool had = RegQueryValueExW(key_, name.c_str(), nullptr, nullptr,
                                reinterpret_cast<BYTE*>(value), &size) == ERROR_SUCCESS;
    old_.emplace_back(name, had ? std::optional<std::wstring>(value) : std::nullopt);
    Set(name, folder);
  }
  void Set(const std::wstring& name, const std::wstring& folder) {
    RegSetValueExW(key_, name.c_str(), 0, REG_EXPAND_SZ,
                   reinterpret_cast<const BYTE*>(folder.c_str()),
                   static_cast<DWORD>((folder.size() + 1) * sizeof(wchar_t)));
  }
  HKEY key_ = nullptr;
  std::vector<std::pair<std::wstring, std::optional<std::wstring>>> old_;
};

// A user whose profile folder holds a character the code page cannot spell (♡): the destination's
// configuration there names the data folder that the run fills, and the report is written to
// the documents folder there and reads as it should.
TEST_F(MigrationTest, AProfileFolderOutsideTheCodePageIsUsedAsItIs) {
  RemoveTree(appData_ + "\\Albrix\\");
  const std::string profile = dir_ / "<U+2661>user\\";
  MakeFolders(profile + "AppData");
  MakeFolders(profile + "Documents");
  RedirectedUserFolders redirected(platform::win32::WidePath(profile + "AppData"),
                                   platform::win32::WidePath(profile + "Documents"));
  appData_ = *platform::env().SpecialFolderPath(platform::SpecialFolder::kApplicationData);
  ASSERT_EQ(appData_, profile + "AppData");
  LayDestination();

  ProgramDriver driver({{WindowKind::kQuestion, IDYES},
                        {WindowKind::kPhotoBoxList, IDOK},
                        {WindowKind::kMessage, IDOK}},
                       PicturesFolder("profile-outside-the-code-page"));
  EXPECT_EQ(Run(driver), 0);
  ASSERT_EQ(driver.Sequence(), "question, list, question, message, question")
      << driver.Sequence(true);
  EXPECT_TRUE(Exists(data_ + "a00002\\a00002\\__album.fal"));
  EXPECT_EQ(ConfigSwitch(), "1");
  std::map<std::string, std::string> reports = TakeReports();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports.begin()->first.rfind(profile + "Documents\\", 0), 0u) << reports.begin()->first;
  ExpectReport(reports.begin()->second, Show(Setting("SYSTEM", "DSTCATEGORYTITLE")) + "~2");
  RemoveTree(appData_ + "\\Albrix\\");
}

// The pictures of a count line built from the settings' template "写真 %s / %s 枚%s": the
// number done, the number in all and what follows (the size, then the time left); none when the
// line is not of that form.
struct CountLine {
  std::string done, all, left;
};
std::optional<CountLine> ReadCountLine(const std::string& line, const std::string& intro,
                                       const std::string& pattern) {
  std::vector<std::string> pieces;
  for (size_t from = 0;;) {
    size_t at = pattern.find("%s", from);
    pieces.push_back(pattern.substr(from, at == std::string::npos ? std::string::npos : at - from));
    if (at == std::string::npos) break;
    from = at + 2;
  }
  if (pieces.size() != 4 || line.rfind(intro + "\n" + pieces[0], 0) != 0) return std::nullopt;
  size_t at = intro.size() + 1 + pieces[0].size();
  auto number = [&](const std::string& after) -> std::optional<std::string> {
    size_t end = line.find_first_not_of("0123456789,", at);
    if (end == at || end == std::string::npos || line.compare(end, after.size(), after) != 0) {
      return std::nullopt;
    }
    std::string digits = line.substr(at, end - at);
    at = end + after.size();
    return digits;
  };
  auto done = number(pieces[1]);
  auto all = done ? number(pieces[2]) : std::nullopt;
  if (!all || line.size() < at + pieces[3].size()) return std::nullopt;
  return CountLine{*done, *all, line.substr(at, line.size() - at - pieces[3].size())};
}

// A run long enough for the time left: the message line counts the pictures copied of all, and
// after its first seconds says about how long the rest will take, in the settings' words.
TEST_F(MigrationTest, TheProgressWindowCountsThePicturesAndTellsTheTimeLeft) {
  AddManyPictures(1000);
  ProgramDriver driver({{WindowKind::kQuestion, IDYES},
                        {WindowKind::kPhotoBoxList, IDOK},
                        {WindowKind::kMessage, IDOK}},
                       PicturesFolder("time-left"));
  ASSERT_EQ(Run(driver), 0);
  const std::string intro = Show(Setting("DIALOG", "MAINCOPY_PROGRESSMESSAGE"));
  const std::string pattern = Show(Setting("DIALOG", "MAINCOPY_PROGRESSCOUNT"));
  const std::string remaining = Show(Setting("DIALOG", "MAINCOPY_PROGRESSREMAINING"));
  const std::string leftPrefix = remaining.substr(0, remaining.find("%s"));
  const std::string size = Show(Setting("DIALOG", "MAINCOPY_PROGRESSSIZE"));
  const std::string sizePrefix = size.substr(0, size.find("%s"));
  std::vector<CountLine> counts;
  for (const auto& seen : driver.Seen()) {
    if (seen.kind != WindowKind::kConversionProgress) continue;
    for (const std::string& line : seen.messageLines) {
      if (auto count = ReadCountLine(line, intro, pattern)) counts.push_back(*count);
    }
  }
  ASSERT_GE(counts.size(), 3u) << "the count line was never seen";
  auto value = [](std::string digits) {
    digits.erase(std::remove(digits.begin(), digits.end(), ','), digits.end());
    return std::stol(digits);
  };
  long all = value(counts.front().all);
  EXPECT_GT(all, 8000);
  EXPECT_EQ(counts.front().all.find(','), 1u) << "grouped by thousands: " << counts.front().all;
  bool leftSeen = false;
  for (size_t i = 0; i < counts.size(); ++i) {
    EXPECT_EQ(value(counts[i].all), all);
    if (i > 0) EXPECT_GE(value(counts[i].done), value(counts[i - 1].done));
    EXPECT_EQ(counts[i].left.rfind(sizePrefix, 0), 0u) << "the size first: " << counts[i].left;
    size_t at = counts[i].left.find(leftPrefix);
    if (at != std::string::npos && counts[i].left.size() > at + leftPrefix.size()) leftSeen = true;
  }
  EXPECT_TRUE(leftSeen) << "no time left was shown";
  EXPECT_EQ(counts.front().left.find(leftPrefix), std::string::npos)
      << "no estimate in the first seconds";
}

}  // namespace
