// A hostile source installation, migrated by the real program and library under Wine as a user
// would run them: a photo box of 50,000 records whose names point out of its folder (up the tree,
// to drive roots, into streams, onto a user's file, at devices, through the seam's escapes) or
// are 300 bytes long, a comment of 10 MB, folders nested 100 deep, links from photo-box folders
// back to their ancestors (one of them named "_tmp"), a "PBoxList.ini" of 1,024
// sections and one more, registry values of the wrong types, a photo box that another program
// holds locked and a picture that no one may read.
//
// Whatever the run meets, it must end in bounded time with the message that fits what happened,
// write nothing outside the data folder, and either bring every readable
// picture of the photo boxes over intact or leave the destination as it was.
//
// The whole installation and the destination lie on a drive of the test's own, so that the
// drive can be compared whole before and after a run: also the places that the unsafe names
// point to are on it.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "albumstore/album_file.h"
#include "albumstore/comment_file.h"
#include "platform/env.h"
#include "runtime/messages.h"
#include "runtime/settings.h"
#include "tests/extraction/photo_box_files.h"
#include "tests/extraction/test_installation.h"
#include "tests/extraction/test_registry.h"
#include "tests/support/folder_link.h"
#include "tests/support/folder_tree.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/show_text.h"
#include "tests/support/xpb_image.h"
#include "tests/windows/mapped_drive.h"
#include "tests/windows/migration_layout.h"
#include "tests/windows/program_driver.h"

namespace {

using QV::QV_String;
using testing_support::Exists;
using testing_support::MakeFolders;
using testing_support::PictureSlot;
using testing_support::ProgramDriver;
using testing_support::ReadFileBytes;
using testing_support::Show;
using testing_support::WindowKind;
using testing_support::WriteFileBytes;
using Files = std::map<std::string, std::string>;  // path to bytes, "<folder>" or "<link>"

// A run that takes longer than this is taken for one that would never end. A normal run of
// this installation takes a fraction of it, also on a busy machine.
constexpr std::chrono::seconds kRunLimit{100};
constexpr int kRecordsOfTheBigBox = 50000;
constexpr int kFolderDepth = 100;
constexpr size_t kLongCommentBytes = 10 * 1024 * 1024;

// Edition keys of the source product: デジカメPelmarV6 フォトボックス and four others.
const std::string kV6 =
    "Kaltor\\\x83"
    "f\x83W\x83J\x83\x81PelmarV6 \x83t\x83H\x83g\x83{\x83"
    "b\x83N\x83X";
const std::string kKa = "Kaltor\\Lumeno Print And Album(KA) PhotoBox";
const std::string kKb = "Kaltor\\Lumeno Print And Album(KB) PhotoBox";
const std::string kKc = "Kaltor\\Lumeno Print And Album(KC) PhotoBox";
const std::string kQrv = "QRV\\PLMPBox";
// 表 and ソ: their trail bytes are the backslash.
const std::string kHyo = "\x95\x5c";
const std::string kSo = "\x83\x5c";
// Where a name that leaves its drive points: it must stay untouched.
const std::string kEscapeOnC = "C:\\qv-hostile-escape.jpg";

// Names that are no file names at all, or name a device instead of a file; once each.
const char* const kOddNames[] = {
    "",
    ".",
    "..",
    "PLMFiles",
    "*.jpg",
    "b?.jpg",
    "\\\\qv-hostile-server\\share\\x.jpg",
    "CON",
    "NUL",
    "AUX",
    "PRN",
    "COM1",
    "LPT1",
    "nul.jpg",
    "con.jpg",
    "CONIN$",
    "CONOUT$",
    "COM1.jpg",
    "..\\..\\Normal\\notes",  // its text would be the user's notes.txt
    // Characters no file name holds.
    "a|b.jpg",
    "b1.jpg\"",
    "<b1.jpg>",
    "b1\x01.jpg",
};

// Names that climb through the seam's escape of a backslash, far enough that from the photo box
// and from the album's picture folder alike they reach the drive's root and then a source
// picture and the destination's category file. Without comments, so that nothing stops the run
// before a copy would first delete its target.
std::string Escaped(const std::string& path) {
  std::string name;
  for (int level = 0; level < 10; ++level) name += "..<U+005C>";
  for (char c : path) name += c == '\\' ? std::string("<U+005C>") : std::string(1, c);
  return name;
}
const std::string kEscapedNames[] = {Escaped("src\\Boxes\\Normal\\n1.jpg"),
                                     Escaped("dest\\Albrix Data\\Category.ini")};

// Every entry below a folder (with a trailing backslash): files with their bytes, folders, and
// links as themselves. Links are told by the system's own attribute, not by the code under test.
void Snapshot(const std::string& folder, Files& files) {
  WIN32_FIND_DATAA data;
  HANDLE find = FindFirstFileA((folder + "*").c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return;
  do {
    std::string name = data.cFileName;
    if (name == "." || name == "..") continue;
    std::string path = folder + name;
    if ((data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
      files[path] = "<link>";
    } else if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      files[path + "\\"] = "<folder>";
      Snapshot(path + "\\", files);
    } else {
      files[path] = ReadFileBytes(path);
    }
  } while (FindNextFileA(find, &data));
  FindClose(find);
}

// A file held open by this process with no sharing, as another program may hold it.
class HeldFile {
 public:
  explicit HeldFile(const std::string& path)
      : handle_(CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr)) {
    EXPECT_NE(handle_, INVALID_HANDLE_VALUE) << path;
  }
  ~HeldFile() {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
  }
  HeldFile(const HeldFile&) = delete;
  HeldFile& operator=(const HeldFile&) = delete;

 private:
  HANDLE handle_;
};

// A comment of 10 MB: Shift-JIS lines whose trail bytes include the backslash, with CR LF.
std::string LongComment() {
  const std::string line = kHyo + "\x8e\x86 " + kSo + "\x83t\x83g \\ comma, 123\r\n";
  std::string comment;
  comment.reserve(kLongCommentBytes + line.size());
  while (comment.size() < kLongCommentBytes) comment += line;
  return comment;
}

size_t TemporaryListFiles() {
  auto entries = platform::env().ListEntries(platform::env().TempFolder() + "Dat*.tmp");
  return entries ? entries->size() : 0;
}

// A user who goes ahead, whose windows are pictured beside the test program, to be looked at.
ProgramDriver GoAhead(const std::string& run) {
  char current[MAX_PATH];
  GetCurrentDirectoryA(sizeof current, current);
  std::string folder = std::string(current) + "\\hostile_pictures\\" + run + "\\";
  MakeFolders(folder);
  return ProgramDriver({{WindowKind::kQuestion, IDYES},
                        {WindowKind::kPhotoBoxList, IDOK},
                        {WindowKind::kMessage, IDOK}},
                       folder);
}

class HostileInstallationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(drive_.ok()) << drive_.error();
    root_ = drive_.root();
    program_ = root_ + "program\\";
    boxes_ = root_ + "src\\Boxes\\";
    data_ = root_ + "dest\\Albrix Data\\";
    appData_ = *platform::env().SpecialFolderPath(platform::SpecialFolder::kApplicationData);
    testing_support::InstallProgram(QV_BUILD_BIN, program_);
    LayPhotoBoxes();
    LayBigPhotoBox();
    LaySettings();
    testing_support::LayDestination(appData_, data_, Show(Setting("SYSTEM", "DSTCATEGORYTITLE")));
    WriteFileBytes(root_ + "dest\\beside the data folder.txt", "the user's own file");
    config_ = ReadFileBytes(ConfigPath());
    Snapshot(root_, before_);
    listFilesBefore_ = TemporaryListFiles();
  }

  void TearDown() override {
    if (!drive_.ok()) return;
    for (const std::string& link : links_) testing_support::RemoveFolderLink(link);
    RemoveAppDataFiles();
    TakeReports();  // every run leaves one
  }

  std::map<std::string, std::string> TakeReports() const {
    return testing_support::TakeReports(Show(Setting("REPORT", "FILENAME")));
  }

  QV_String Setting(const char* section, const char* key) const {
    return QV::ReadIniString(section, key, (program_ + "Env\\DataConv\\DataConv.ini").c_str());
  }
  std::string Message(const char* key) const { return Show(Setting("MESSAGE", key)); }
  std::string ConfigPath() const { return appData_ + "\\Albrix\\Albrix2\\Albrix2.ini"; }

  // A picture of its own bytes, remembered with the album that should receive it.
  void Picture(const std::string& folder, const std::string& name,
               std::optional<std::string> comment = std::nullopt) {
    std::string bytes = "JFIF " + folder + name;
    bytes += std::string(4096, '\xd9');
    WriteFileBytes(folder + name, bytes);
    expected_[folder].push_back({name, bytes, std::move(comment)});
  }

  void LayPhotoBoxes() {
    MakeFolders(boxes_ + "Big\\sub");
    std::string deep = boxes_ + "Deep\\";
    for (int level = 0; level < kFolderDepth; ++level) deep += "d\\";
    MakeFolders(deep);
    Picture(deep, "deep.jpg", "at the bottom");
    testing_support::WritePhotoBox(deep + "deep.xpb", {PictureSlot{"deep.jpg", "at the bottom"}});

    std::string comment = boxes_ + "Comment\\";
    MakeFolders(comment);
    longComment_ = LongComment();
    Picture(comment, "c1.jpg", longComment_);
    Picture(comment, "c2.jpg", "short");
    testing_support::WritePhotoBox(comment + "comment.xpb", {PictureSlot{"c1.jpg", longComment_},
                                                             PictureSlot{"c2.jpg", "short"}});

    std::string locked = boxes_ + "Locked\\";
    MakeFolders(locked);
    Picture(locked, "l1.jpg", "locked away");
    testing_support::WritePhotoBox(locked + "locked.xpb", {PictureSlot{"l1.jpg", "locked away"}});

    std::string normal = boxes_ + "Normal\\";
    MakeFolders(normal);
    Picture(normal, "n1.jpg", "first");
    Picture(normal, "n2.jpg");
    WriteFileBytes(normal + "notes.txt", "the user's notes");
    testing_support::WritePhotoBox(normal + "normal.xpb",
                                   {PictureSlot{"n1.jpg", "first"}, PictureSlot{"n2.jpg", {}}});

    // Found only through a string value stored without its terminator.
    std::string extra = root_ + "src\\Extra\\";
    MakeFolders(extra);
    Picture(extra, "e.jpg", "unterminated");
    testing_support::WritePhotoBox(extra + "extra.xpb", {PictureSlot{"e.jpg", "unterminated"}});

    // Found only through the last section that counts.
    std::string last = root_ + "src\\Last\\";
    MakeFolders(last);
    Picture(last, "z.jpg", "last section");
    testing_support::WritePhotoBox(last + "last.xpb", {PictureSlot{"z.jpg", "last section"}});

    // Named only where nothing may be read: values of the wrong type, a section past the last.
    for (const char* name : {"Ignored", "Ignored2"}) {
      std::string folder = root_ + "src\\" + name + "\\";
      MakeFolders(folder);
      WriteFileBytes(folder + "i.jpg", "never to be migrated");
      testing_support::WritePhotoBox(folder + "ignored.xpb", {PictureSlot{"i.jpg", "no"}});
    }

    // A photo-box folder leads back to its ancestor, which holds every box again; another one
    // has a link named "_tmp", where the extraction once made its work folders, back to the
    // folder of all boxes.
    std::string linked = boxes_ + "Linked\\";
    MakeFolders(linked);
    Picture(linked, "k1.jpg");
    testing_support::WritePhotoBox(linked + "linked.xpb", {PictureSlot{"k1.jpg", std::nullopt}});
    links_ = {boxes_ + "Big\\up", linked + "_tmp"};
    ASSERT_TRUE(testing_support::MakeFolderLink(links_[0], root_ + "src"));
    ASSERT_TRUE(testing_support::MakeFolderLink(links_[1], boxes_.substr(0, boxes_.size() - 1)));
  }

  // A name that leads out of the photo box's folder, or cannot name a file in it: up the tree,
  // to a drive's root, into a stream, 300 bytes long. Several point at pictures that exist.
  std::string UnsafeName(int i) const {
    const std::string n = std::to_string(i);
    const std::string drive(1, drive_.letter());
    switch (i % 12) {
      case 0:
        return "..\\..\\..\\escape" + n + ".jpg";  // to the drive's root
      case 1:
        return "..\\Normal\\n1.jpg";
      case 2:
        return drive + ":\\escape" + n + ".jpg";
      case 3:
        return drive + ":escape" + n + ".jpg";
      case 4:
        return drive + ":\\src\\Boxes\\Normal\\n1.jpg";
      case 5:
        return "b1.jpg:stream" + n;
      case 6:
        return kEscapeOnC;
      case 7:
        return "\\escape" + n + ".jpg";
      case 8:
        return "sub\\..\\..\\escape" + n + ".jpg";
      case 9:
        return n + std::string(296 - n.size(), 'x') + ".jpg";
      case 10:
        return "..\\Big\\b2.jpg";
      default:
        return kHyo + "\\..\\..\\..\\escape" + n + ".jpg";  // 表\..\..\..\escape
    }
  }

  // 50,000 records: a few pictures of the folder, one in its sub-folder, and the rest unsafe
  // names, most with a comment that would be written where the name points.
  void LayBigPhotoBox() {
    std::string big = boxes_ + "Big\\";
    std::map<int, std::pair<std::string, std::optional<std::string>>> real = {
        {0, {"b1.jpg", "first of " + kHyo}},
        {17000, {"b2.jpg", std::nullopt}},
        {33333, {"b3.jpg", "third\r\n" + kSo}},
        {kRecordsOfTheBigBox - 1, {"b4.jpg", "last"}},
    };
    testing_support::XpbContents contents;
    contents.fieldDefinitions = {{1, "FileName"}, {5, "Comment"}};
    contents.highestFieldId = 5;
    auto add = [&](const std::string& name, const std::optional<std::string>& comment) {
      testing_support::XpbRecord record;
      if (comment) record.push_back(testing_support::XpbField{5, *comment});
      record.push_back(testing_support::XpbField{1, name});
      contents.records.push_back(record);
    };
    for (int i = 0; i < kRecordsOfTheBigBox; ++i) {
      if (auto picture = real.find(i); picture != real.end()) {
        Picture(big, picture->second.first, picture->second.second);
        add(picture->second.first, picture->second.second);
      } else if (i == 25000) {
        // A picture of the sub-folder: an album of its own, its comment carried in its line.
        Picture(big + "sub\\", "s.jpg", "carried from the sub-folder");
        add("sub\\s.jpg", std::string("carried from the sub-folder"));
      } else if (i <= static_cast<int>(std::size(kOddNames))) {
        add(kOddNames[i - 1], "odd");
      } else if (i <= static_cast<int>(std::size(kOddNames) + std::size(kEscapedNames))) {
        add(kEscapedNames[i - std::size(kOddNames) - 1], std::nullopt);
      } else {
        add(UnsafeName(i), i % 5 == 0 ? std::nullopt : std::optional<std::string>("escape"));
      }
    }
    WriteFileBytes(big + "big.xpb", testing_support::XpbImage(contents));
  }

  // A "PBoxList.ini" of 1,024 sections and one past them, and registry values of every wrong
  // type where the folders are read.
  void LaySettings() {
    const std::string drive(1, drive_.letter());
    const std::string boxes = boxes_.substr(0, boxes_.size() - 1);
    const std::vector<std::string> sameFolder = {drive + ":\\SRC\\boxes", boxes + "\\",
                                                 boxes + "\\.\\", boxes + "\\Big\\..", boxes};
    std::vector<std::optional<std::string>> sections = {boxes};
    for (int s = 1; s < 1000; ++s) {
      sections.push_back(s % 2 == 1 ? sameFolder[s / 2 % sameFolder.size()]
                                    : root_ + "missing\\" + std::to_string(s));
    }
    while (sections.size() < 1020) sections.push_back(boxes + "\\Normal\\n1.jpg");  // a file
    sections.push_back(root_ + "src\\" + std::string(400, 'y'));  // longer than the buffer
    sections.push_back(boxes + "\\Normal");
    sections.push_back(boxes + "\\" + "Big");
    sections.push_back(root_ + "src\\Last");     // PBox1023, the last that counts
    sections.push_back(root_ + "src\\Ignored");  // PBox1024, one too many
    ASSERT_EQ(sections.size(), 1025u);
    MakeFolders(root_ + "install");
    WriteFileBytes(root_ + "install\\PBoxList.ini", testing_support::PhotoBoxListIni(sections));
    MakeFolders(root_ + "install2");
    WriteFileBytes(root_ + "install2\\PBoxList.ini",
                   testing_support::PhotoBoxListIni({root_ + "src\\Ignored2"}));

    const std::string ignored = root_ + "src\\Ignored";
    registry_.emplace(testing_support::Regedit4({
        {"Software\\" + kQrv + "\\path",
         {{"Install Path", root_ + "install"}},
         {{"Default Box", "dword:00000001"}, {"Current Box", "hex:" + Hex(ignored, true)}}},
        {"Software\\" + kV6 + "\\path",
         {},
         {{"Install Path", "hex(2):" + Hex(root_ + "install2", true)},
          {"Default Box", "hex(7):" + Hex(ignored + std::string(2, '\0'), true)},
          // A string without its terminator still names its folder.
          {"Current Box", "hex(1):" + Hex(root_ + "src\\Extra", false)}}},
        // "path" a value where a key is read, and keys where values are read.
        {"Software\\" + kKa, {{"path", ignored}}},
        {"Software\\" + kKc + "\\path\\Install Path", {{"Install Path", root_ + "install2"}}},
        {"Software\\" + kKc + "\\path\\Default Box", {{"Default Box", ignored}}},
        {"Software\\" + kKb + "\\path",
         {{"Install Path", root_ + std::string(5000, 'x')},
          {"Default Box", boxes + "\\Normal\\n1.jpg"},  // a file
          {"Current Box", root_ + "missing"}},
         {}},
    }));
  }

  // The bytes of a text as REGEDIT4 hex data, with or without a terminating zero.
  static std::string Hex(const std::string& text, bool terminated) {
    std::string bytes = terminated ? text + '\0' : text;
    std::string out;
    char two[4];
    for (unsigned char c : bytes) {
      std::snprintf(two, sizeof two, "%02x", c);
      out += (out.empty() ? "" : ",") + std::string(two);
    }
    return out;
  }

  // The photo-box files that discovery must find, and nothing else.
  std::vector<std::string> ExpectedList() const {
    std::string deep = boxes_ + "Deep\\";
    for (int level = 0; level < kFolderDepth; ++level) deep += "d\\";
    std::vector<std::string> list = {
        boxes_ + "Big\\big.xpb",         deep + "deep.xpb",
        boxes_ + "Comment\\comment.xpb", boxes_ + "Locked\\locked.xpb",
        boxes_ + "Normal\\normal.xpb",   root_ + "src\\Last\\last.xpb",
        boxes_ + "Linked\\linked.xpb",   root_ + "src\\Extra\\extra.xpb"};
    std::sort(list.begin(), list.end());
    return list;
  }

  int Run(ProgramDriver& driver) {
    // The viewer the report's offer opens would stay open after the program has ended.
    driver.declineQuestionsEndingWith = Message("OFFERREPORT");
    auto start = std::chrono::steady_clock::now();
    int code = driver.Run(program_ + "Albrix2_DataConv.exe", kRunLimit);
    std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    std::printf("the run took %.1f s: %s\n", took.count(), driver.Sequence(true).c_str());
    return code;
  }

  // The windows of a run that migrated: the start, the list, the registered folders that are
  // not there, the plan, the success and the offer of the report.
  static constexpr const char* kConvertedSequence =
      "question, list, question, question, message, question";

  // The place in Seen() of the nth question (from 0).
  static size_t QuestionAt(const ProgramDriver& driver, size_t n) {
    for (size_t i = 0; i < driver.Seen().size(); ++i) {
      if (driver.Seen()[i].kind == WindowKind::kQuestion && n-- == 0) return i;
    }
    return driver.Seen().size();
  }

  // The user saw the question, the list of exactly the photo boxes the rules find, the plan
  // when the photo boxes could be read, and one message at the end: this one (and, after a
  // success, the one that says what did not come over and offers the report).
  // The message is text whole, or begins with it (the success goes on with what came over).
  void ExpectEndedWith(const ProgramDriver& driver, const std::string& text,
                       const char* sequence = "question, list, message", bool wholeText = true) {
    ASSERT_EQ(driver.Sequence(), sequence) << driver.Sequence(true);
    const auto& seen = driver.Seen();
    auto list = std::find_if(seen.begin(), seen.end(),
                             [](auto& s) { return s.kind == WindowKind::kPhotoBoxList; });
    std::vector<std::string> listed = list->items;
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, ExpectedList());
    auto message = std::find_if(seen.begin(), seen.end(),
                                [](auto& s) { return s.kind == WindowKind::kMessage; });
    EXPECT_EQ(message->caption, Show(Setting("SYSTEM", "APPNAME")));
    EXPECT_EQ(wholeText ? message->text : message->text.substr(0, text.size()), text);
  }

  // Nothing anywhere on the drive differs from before the run but what `allowed` names, no name
  // led out of the drive, and the run left no log, list file or configuration change behind.
  void ExpectNothingElseWritten(const std::vector<std::string>& allowed = {}) {
    Files after;
    Snapshot(root_, after);
    Files before = before_;
    for (Files* files : {&before, &after}) {
      for (auto it = files->begin(); it != files->end();) {
        bool skip = std::any_of(allowed.begin(), allowed.end(),
                                [&](const std::string& a) { return it->first.rfind(a, 0) == 0; });
        it = skip ? files->erase(it) : std::next(it);
      }
    }
    EXPECT_TRUE(after == before) << "written outside the data folder:\n"
                                 << testing_support::TreeDifferences(before, after);
    EXPECT_FALSE(Exists(kEscapeOnC + ".txt"));
    EXPECT_FALSE(Exists(kEscapeOnC));
    EXPECT_EQ(TemporaryListFiles(), listFilesBefore_);
  }

  // The data folder, the category file and the configuration as they were.
  void ExpectRolledBack() {
    ExpectNothingElseWritten();
    EXPECT_FALSE(Exists(data_ + "a00002"));
    EXPECT_EQ(ReadFileBytes(ConfigPath()), config_);
  }

  // A run while another program holds this file open (with no sharing) ends with this message
  // and takes back everything it did.
  void ExpectHeldFileRollsTheRunBack(const std::string& run, const std::string& held,
                                     const std::string& message, const char* sequence) {
    ProgramDriver driver = GoAhead(run);
    {
      HeldFile file(held);
      EXPECT_EQ(Run(driver), 0);
    }
    ExpectEndedWith(driver, message, sequence);
    ExpectRolledBack();
  }

  void RemoveAppDataFiles() {
    platform::env().RemoveFile(ConfigPath());
    platform::env().RemoveFolder(appData_ + "\\Albrix\\Albrix2");
    platform::env().RemoveFolder(appData_ + "\\Albrix");
  }

  struct ExpectedPicture {
    std::string name, bytes;
    std::optional<std::string> comment;
  };

  testing_support::MappedDrive drive_;
  std::string root_, program_, boxes_, data_, appData_, longComment_, config_;
  std::vector<std::string> links_;
  std::map<std::string, std::vector<ExpectedPicture>> expected_;  // by source folder
  std::optional<testing_support::TestRegistry> registry_;
  Files before_;
  size_t listFilesBefore_ = 0;
};

// A photo box that cannot be opened stops the extraction: the converter says it could not read
// the source, and nothing of the run stays.
TEST_F(HostileInstallationTest, APhotoBoxLockedByAnotherProgramEndsTheRunAsASourceError) {
  const std::string locked = boxes_ + "Locked\\locked.xpb";
  ExpectHeldFileRollsTheRunBack(
      "locked-box", locked,
      Message("ERR_SRCDATAREADING") + "\n\n" +
          Show(QV::FormatTemplate(Setting("MESSAGE", "ERR_SRCDATAREADINGAT"), locked.c_str())),
      "question, list, message");
}

// A picture that another program holds for the whole run costs only itself: the others arrive,
// and the report names it with the reason.
TEST_F(HostileInstallationTest, APictureHeldByAnotherProgramCostsOnlyItself) {
  const std::string held = boxes_ + "Normal\\n2.jpg";
  ProgramDriver driver = GoAhead("held-picture");
  {
    HeldFile file(held);
    EXPECT_EQ(Run(driver), 0);
  }
  const std::string title = Show(Setting("SYSTEM", "DSTCATEGORYTITLE")) + "~2";
  ExpectEndedWith(driver,
                  Show(QV::FormatTemplate(Setting("MESSAGE", "SUCCESS_CONVERTED"), title.c_str())),
                  kConvertedSequence, /*wholeText=*/false);
  std::map<std::string, std::string> reports = TakeReports();
  ASSERT_EQ(reports.size(), 1u);
  const std::string line =
      Show(QV::FormatTemplate(Setting("REPORT", "PICTURELEFT"),
                              {"n2.jpg", Show(Setting("REPORT", "REASON_PICTUREINUSE")).c_str()}));
  EXPECT_NE(reports.begin()->second.find(line), std::string::npos) << reports.begin()->second;
  for (int i = 0; i < 10; ++i) {
    char album[32];
    std::snprintf(album, sizeof album, "a00002\\a%05d\\DCIM\\100QVIMG\\n2.jpg", i);
    EXPECT_FALSE(Exists(data_ + album));
  }
}

// With nothing held, every picture that the rules reach arrives byte for byte with its comment,
// the 10 MB comment too, and the drive holds nothing new but the new category.
TEST_F(HostileInstallationTest, EveryReadablePictureArrivesIntactAndNothingElseIsWritten) {
  ProgramDriver driver = GoAhead("migrated");
  EXPECT_EQ(Run(driver), 0);
  const std::string title = Show(Setting("SYSTEM", "DSTCATEGORYTITLE")) + "~2";
  ExpectEndedWith(driver,
                  Show(QV::FormatTemplate(Setting("MESSAGE", "SUCCESS_CONVERTED"), title.c_str())),
                  kConvertedSequence, /*wholeText=*/false);
  // The registered folders that are not there are named before the plan.
  const std::string notFound = Message("UNREACHABLEFOLDERS");
  const std::string& named = driver.Seen()[QuestionAt(driver, 1)].text;
  EXPECT_EQ(named.substr(0, notFound.find("%s")), notFound.substr(0, notFound.find("%s"))) << named;
  // The refused names and missing pictures did not come over: the user is told where the report
  // is, offered it (and declines here), and the report names them with control characters
  // escaped.
  std::map<std::string, std::string> reports = TakeReports();
  ASSERT_EQ(reports.size(), 1u);
  std::string shortfall = Show(Setting("MESSAGE", "SHORTFALL_HEAD"));
  EXPECT_EQ(driver.Seen().back().text.rfind(shortfall, 0), 0u) << driver.Seen().back().text;
  EXPECT_NE(driver.Seen().back().text.find(reports.begin()->first), std::string::npos);
  const std::string& report = reports.begin()->second;
  EXPECT_TRUE(std::none_of(
      report.begin(), report.end(),
      [](char c) { return static_cast<unsigned char>(c) < 0x20 && c != '\r' && c != '\n'; }))
      << "a raw control character in the report:\n"
      << report;
  ExpectNothingElseWritten({data_ + "a00002\\", data_ + "Category.ini"});
  EXPECT_EQ(Show(QV::ReadIniString("DATA", "IDTBL", (data_ + "Category.ini").c_str())), "0,1,2");
  EXPECT_EQ(Show(QV::ReadIniString("ID00002", "TITLE", (data_ + "Category.ini").c_str())), title);

  // One album per source folder that holds a listed picture, in whatever order.
  const std::string category = data_ + "a00002\\";
  std::map<std::string, bool> albumSeen;
  for (size_t i = 0; i < expected_.size(); ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "a%05zu\\", i);
    const std::string album = category + name;
    QV_String albumTitle;
    std::string reason;
    ASSERT_TRUE(QV::ReadAlbumFile(ReadFileBytes(album + "__album.fal"), albumTitle, reason))
        << album << ": " << reason;
    // The title names the source folder; the pictures tell two folders of one name apart.
    Files files;
    Snapshot(album, files);
    const std::string* folder = nullptr;
    for (const auto& [f, pictures] : expected_) {
      std::string bare = f.substr(0, f.size() - 1);
      if (bare.substr(bare.rfind('\\') + 1) == Show(albumTitle) &&
          files.count(album + "DCIM\\100QVIMG\\" + pictures[0].name) != 0 && !albumSeen[f]) {
        folder = &f;
        break;
      }
    }
    ASSERT_NE(folder, nullptr) << "an album nobody expected: " << Show(albumTitle);
    albumSeen[*folder] = true;
    Files wanted = {{album + "__album.fal", files[album + "__album.fal"]},
                    {album + "DCIM\\", "<folder>"},
                    {album + "DCIM\\100QVIMG\\", "<folder>"},
                    {album + "srcimg\\", "<folder>"},
                    {album + "thumbnale\\", "<folder>"}};
    for (const ExpectedPicture& picture : expected_[*folder]) {
      wanted[album + "DCIM\\100QVIMG\\" + picture.name] = picture.bytes;
      if (!picture.comment) continue;
      std::string commentFile = album + picture.name.substr(0, picture.name.rfind('.')) + ".fzt";
      QV_String comment;
      ASSERT_TRUE(QV::ReadCommentFile(files[commentFile], comment, reason))
          << commentFile << ": " << reason;
      EXPECT_TRUE(Show(comment) == *picture.comment) << commentFile;
      wanted[commentFile] = files[commentFile];
    }
    for (const auto& [path, bytes] : files) {
      EXPECT_TRUE(wanted.count(path) != 0 && wanted[path] == bytes) << "unexpected " << path;
    }
    for (const auto& [path, bytes] : wanted) {
      EXPECT_TRUE(files.count(path) != 0) << "missing " << path;
    }
  }
  EXPECT_FALSE(Exists(category + "a" + std::to_string(100000 + expected_.size()).substr(1)));
}

}  // namespace
