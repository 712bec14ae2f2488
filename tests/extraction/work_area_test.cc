// One photo-box file extracted into its work folder: the list lines and record text files byte
// for byte, the records that give neither, and record names that would lead out of the folder.
#include "extraction/work_area.h"

#include <gtest/gtest.h>

#include "extraction/extraction_context.h"
#include "extraction/record_name.h"
#include "platform/env.h"
#include "tests/extraction/photo_box_files.h"
#include "tests/extraction/work_folders_are_links.h"
#include "tests/support/scratch_folder.h"

namespace {

using extraction::ExtractionContext;
using testing_support::Exists;
using testing_support::PictureSlot;
using testing_support::ReadFileBytes;
using testing_support::ScratchFolder;
using testing_support::WritePhotoBox;
using testing_support::WritePicture;

using Lines = std::vector<std::string>;

// The folder names a photo box sits in: plain, ending in "ソ" whose trail byte is 0x5C, and
// with a comma, which the converter's reader copes with because it cuts at the first comma.
class ExtractPhotoBoxIn : public testing::TestWithParam<std::string> {};

TEST_P(ExtractPhotoBoxIn, WritesTheWorkAreaByteForByte) {
  ScratchFolder dir;
  std::string folder = dir / GetParam() + "\\";
  testing_support::MakeFolders(folder + "sub");
  for (const char* picture :
       {"pic1.jpg", "pic2.jpg", "pic3.jpg", "PLMFiles", "sub\\pic4.jpg", "pic5.jpg"}) {
    WritePicture(folder + picture);
  }
  WritePicture(dir / "evil.jpg");
  WritePhotoBox(folder + "a.xpb",
                {
                    PictureSlot{"pic1.jpg", "first\r\nline\x83\x5C"},
                    std::nullopt,                                       // an empty slot
                    PictureSlot{"pic2.jpg", std::nullopt},              // no comment field
                    PictureSlot{"pic3.jpg", std::string("\0tail", 5)},  // stored, but no text
                    PictureSlot{"missing.jpg", "kept"}, PictureSlot{"PLMFiles", "list"},
                    PictureSlot{"sub\\pic4.jpg", "below"}, PictureSlot{std::nullopt, "nameless"},
                    PictureSlot{"pic1.jpg", "second"},      // the same name again
                    PictureSlot{"pic5.jpg", ""},            // stored with length 0
                    PictureSlot{"..\\evil.jpg", "climbs"},  // refused
                });

  ExtractionContext context;
  ASSERT_TRUE(context.ExtractPhotoBox(folder + "a.xpb"));

  EXPECT_EQ(context.listLines,
            (Lines{"1," + folder + "pic1.jpg\r\n", "0," + folder + "pic2.jpg\r\n",
                   "1," + folder + "pic3.jpg\r\n",
                   // The converter looks for a text below the sub-folder: the line carries it.
                   "2," + folder + "sub\\pic4.jpg\tbelow\r\n", "1," + folder + "pic1.jpg\r\n",
                   "0," + folder + "pic5.jpg\r\n"}));
  // What gave no line, for the user's report.
  ASSERT_EQ(context.account.size(), 1u);
  EXPECT_EQ(context.account[0].path, folder + "a.xpb");
  EXPECT_EQ(context.account[0].state, run_account::BoxState::kExtracted);
  EXPECT_EQ(context.account[0].lines, 6u);
  ASSERT_EQ(context.account[0].left.size(), 2u);
  EXPECT_EQ(context.account[0].left[0].name, "missing.jpg");
  EXPECT_EQ(context.account[0].left[0].reason, run_account::LeftReason::kPictureFileMissing);
  EXPECT_EQ(context.account[0].left[1].name, "..\\evil.jpg");
  EXPECT_EQ(context.account[0].left[1].reason, run_account::LeftReason::kNameRefused);
  std::string work = folder + "_tmp\\";
  EXPECT_EQ(ReadFileBytes(work + "pic1.jpg.txt"), "second");  // the later record's text wins
  EXPECT_EQ(ReadFileBytes(work + "pic3.jpg.txt"), "");
  EXPECT_EQ(ReadFileBytes(work + "missing.jpg.txt"), "kept");  // a text without a picture
  EXPECT_FALSE(Exists(work + "pic2.jpg.txt"));
  EXPECT_FALSE(Exists(work + "pic5.jpg.txt"));
  EXPECT_FALSE(Exists(work + "PLMFiles.txt"));
  EXPECT_FALSE(Exists(work + ".txt"));
  EXPECT_FALSE(Exists(work + "sub"));  // no text below a folder the work area does not have
  EXPECT_FALSE(Exists(dir / "evil.jpg.txt"));
}

INSTANTIATE_TEST_SUITE_P(Folders, ExtractPhotoBoxIn,
                         testing::Values("Box", "Box\x83\x5C", "Box\x83\x5C\x83\x5C", "a,b"));

TEST(ExtractPhotoBox, RecordNamesThatLeadOutOfTheFolderGiveNothing) {
  ScratchFolder dir;
  std::string folder = dir / "Box\\";
  testing_support::MakeFolders(folder);
  WritePicture(dir / "evil.jpg");
  WritePicture(dir / "Box\\pic.jpg");
  // Files that a name climbing out of the work folder would overwrite.
  testing_support::WriteFileBytes(dir / "evil.jpg.txt", "mine");
  testing_support::WriteFileBytes(folder + "evil.jpg.txt", "mine");
  const std::string names[] = {
      "..\\evil.jpg", "../evil.jpg",    "..\\..\\evil.jpg", "sub\\..\\..\\evil.jpg", "\\evil.jpg",
      "/evil.jpg",    dir / "evil.jpg", "C:evil.jpg",       "pic.jpg:stream",        "pic.jpg\\.."};
  testing_support::PhotoBoxSlots slots;
  for (const auto& name : names) slots.push_back(PictureSlot{name, "overwritten"});
  slots.push_back(PictureSlot{"pic.jpg", "kept"});
  WritePhotoBox(folder + "a.xpb", slots);

  ExtractionContext context;
  ASSERT_TRUE(context.ExtractPhotoBox(folder + "a.xpb"));
  EXPECT_EQ(context.listLines, Lines{"1," + folder + "pic.jpg\r\n"});
  EXPECT_EQ(ReadFileBytes(dir / "evil.jpg.txt"), "mine");
  EXPECT_EQ(ReadFileBytes(folder + "evil.jpg.txt"), "mine");
  EXPECT_FALSE(Exists(folder + "pic.jpg.txt"));
}

// The converter cuts list lines at backslashes: a name with slashes is written with backslashes,
// so that its picture lands in its own folder's album.
TEST(ExtractPhotoBox, ASlashInARecordNameSeparatesAsABackslash) {
  ScratchFolder dir;
  std::string folder = dir / "Box\\";
  const std::string so = "\x83\x5C";  // "ソ", whose trail byte is 0x5C
  testing_support::MakeFolders(folder + "sub\\deeper");
  testing_support::MakeFolders(folder + so);
  for (const std::string& picture :
       std::vector<std::string>{"sub\\x.jpg", "sub\\deeper\\y.jpg", so + "\\z.jpg"}) {
    WritePicture(folder + picture);
  }
  WritePhotoBox(folder + "a.xpb", {PictureSlot{"sub/x.jpg", std::nullopt},
                                   PictureSlot{"sub/deeper\\y.jpg", std::nullopt},
                                   PictureSlot{so + "/z.jpg", std::nullopt}});

  ExtractionContext context;
  ASSERT_TRUE(context.ExtractPhotoBox(folder + "a.xpb"));
  EXPECT_EQ(context.listLines,
            (Lines{"0," + folder + "sub\\x.jpg\r\n", "0," + folder + "sub\\deeper\\y.jpg\r\n",
                   "0," + folder + so + "\\z.jpg\r\n"}));
}

#ifndef _WIN32
// Files whose names no Windows file name could hold can still lie on other file systems (here on
// the host's, on a share of another system): they are no pictures, and get neither a line nor a
// record text file. On Windows an escape would lead elsewhere: "..<U+005C>evil.jpg".
TEST(ExtractPhotoBox, NamesThatNoWindowsFileNameHoldsGiveNothing) {
  ScratchFolder dir;
  std::string folder = dir / "Box\\";
  testing_support::MakeFolders(folder);
  WritePicture(folder + "pic.jpg");
  const std::string names[] = {"..<U+005C>evil.jpg", "<U+1F600>.jpg", "a|b.jpg",
                               "a\"b\".jpg",         "a?.jpg",        "a*.jpg",
                               "a\x01.jpg"};
  testing_support::PhotoBoxSlots slots;
  for (const auto& name : names) {
    WritePicture(folder + name);
    slots.push_back(PictureSlot{name, "text"});
  }
  slots.push_back(PictureSlot{"pic.jpg", "kept"});
  WritePhotoBox(folder + "a.xpb", slots);

  ExtractionContext context;
  ASSERT_TRUE(context.ExtractPhotoBox(folder + "a.xpb"));
  EXPECT_EQ(context.listLines, Lines{"1," + folder + "pic.jpg\r\n"});
  auto texts = platform::env().ListEntries(folder + "_tmp\\*.*");
  ASSERT_TRUE(texts);
  std::vector<std::string> files;
  for (const auto& entry : *texts) {
    if (!entry.attributes.folder) files.push_back(entry.name);
  }
  EXPECT_EQ(files, std::vector<std::string>{"pic.jpg.txt"});
}
#endif

// A "_tmp" that was there before the run is not the run's: the user's own folder, whose files
// must stay as they are, or a link in the work folder's place that leads out of the photo box.
// Nothing is written into it, and the comments travel in the list lines instead.
TEST(ExtractPhotoBox, WritesNothingIntoAWorkFolderThatWasThereBefore) {
  for (bool link : {false, true}) {
    ScratchFolder dir;
    testing_support::MakeFolders(dir / "_tmp");
    testing_support::WriteFileBytes(dir / "_tmp\\pic.jpg.txt", "the user's");
    WritePicture(dir / "pic.jpg");
    WritePicture(dir / "two.jpg");
    WritePhotoBox(dir / "a.xpb", {PictureSlot{"pic.jpg", "line 1\r\nC:\\\x83\x5C\t"},
                                  PictureSlot{"two.jpg", std::nullopt}});
    std::optional<testing_support::WorkFoldersAreLinks> links;
    if (link) links.emplace();
    ExtractionContext context;
    ASSERT_TRUE(context.ExtractPhotoBox(dir / "a.xpb"));
    EXPECT_EQ(context.listLines,
              (Lines{"2," + dir / "pic.jpg\tline 1\\r\\nC:\\\\\x83\x5C\x5C\\t\r\n",
                     "0," + dir / "two.jpg\r\n"}));
    EXPECT_EQ(ReadFileBytes(dir / "_tmp\\pic.jpg.txt"), "the user's");
  }
}

TEST(RecordName, PlaceOfNames) {
  using extraction::RecordNamePlace;
  const std::pair<std::string, RecordNamePlace> cases[] = {
      {"pic.jpg", RecordNamePlace::kInFolder},
      {"..pic.jpg", RecordNamePlace::kInFolder},
      {"pic..jpg", RecordNamePlace::kInFolder},
      {"\x83\x5C.jpg", RecordNamePlace::kInFolder},  // trail byte 0x5C is no separator
      {"\x83:.jpg", RecordNamePlace::kInFolder},     // nor a trail byte that reads as a colon
      {"sub\\pic.jpg", RecordNamePlace::kInSubFolder},
      {"sub/pic.jpg", RecordNamePlace::kInSubFolder},
      {"..\\pic.jpg", RecordNamePlace::kOutsideFolder},
      {"sub/../../pic.jpg", RecordNamePlace::kOutsideFolder},
      {"..", RecordNamePlace::kOutsideFolder},
      // Dots and spaces alone: Windows drops trailing ones, and may make ".." of them.
      {"...", RecordNamePlace::kOutsideFolder},
      {". .\\pic.jpg", RecordNamePlace::kOutsideFolder},
      {"sub\\.. \\pic.jpg", RecordNamePlace::kOutsideFolder},
      {".\\pic.jpg", RecordNamePlace::kInSubFolder},
      {"...pic.jpg", RecordNamePlace::kInFolder},
      {"pic.jpg.", RecordNamePlace::kInFolder},
      {"\\\\server\\share\\pic.jpg", RecordNamePlace::kOutsideFolder},
      {"C:\\pic.jpg", RecordNamePlace::kOutsideFolder},
      {"pic.jpg:secret", RecordNamePlace::kOutsideFolder},
      // Devices, whatever their letter case and extension, also below a sub-folder.
      {"NUL", RecordNamePlace::kOutsideFolder},
      {"con.jpg", RecordNamePlace::kOutsideFolder},
      {"Aux .txt", RecordNamePlace::kOutsideFolder},
      {"prn.tar.gz", RecordNamePlace::kOutsideFolder},
      {"COM1.jpg", RecordNamePlace::kOutsideFolder},
      {"lpt9", RecordNamePlace::kOutsideFolder},
      {"CONOUT$", RecordNamePlace::kOutsideFolder},
      {"sub\\nul.jpg", RecordNamePlace::kOutsideFolder},
      {"CONSOLE.jpg", RecordNamePlace::kInFolder},
      {"COM10.jpg", RecordNamePlace::kInFolder},
      {"xNUL.jpg", RecordNamePlace::kInFolder},
      {"nul\x83\x5C.jpg", RecordNamePlace::kInFolder},
      // A lead byte that ends the name has no trail byte: the device is still seen.
      {"nul.\x81", RecordNamePlace::kOutsideFolder},
      // Characters no file name holds, whatever the component; '<' also begins an escape of the
      // seam, which must not spell a separator.
      {"..<U+005C>..<U+005C>Category.ini", RecordNamePlace::kOutsideFolder},
      {"<U+1F600>.jpg", RecordNamePlace::kOutsideFolder},
      {"a>b.jpg", RecordNamePlace::kOutsideFolder},
      {"sub\\\"pic\".jpg", RecordNamePlace::kOutsideFolder},
      {"a|b.jpg", RecordNamePlace::kOutsideFolder},
      {"pic?.jpg", RecordNamePlace::kOutsideFolder},
      {"*.jpg", RecordNamePlace::kOutsideFolder},
      {"pic\x01.jpg", RecordNamePlace::kOutsideFolder},
      {"pic.jpg\x1F", RecordNamePlace::kOutsideFolder},
      {std::string("pic\0.jpg", 8), RecordNamePlace::kOutsideFolder},
      // A trail byte may equal '|' (0x7C) and is none.
      {"\x83\x7C.jpg", RecordNamePlace::kInFolder},
      {"sub\\\x83\x7C.jpg", RecordNamePlace::kInSubFolder},
      {"pic\x7F.jpg", RecordNamePlace::kInFolder},  // DEL is a character of file names
  };
  for (const auto& [name, place] : cases) {
    EXPECT_EQ(extraction::PlaceOfRecordName(name), place) << name;
  }
}

TEST(ExtractPhotoBox, AFileThatIsNoPhotoBoxGivesFalseAndWritesNothing) {
  ScratchFolder dir;
  testing_support::WriteFileBytes(dir / "broken.xpb", "not a photo box at all, no magic here");
  ExtractionContext context;
  EXPECT_FALSE(context.ExtractPhotoBox(dir / "broken.xpb"));
  EXPECT_FALSE(context.ExtractPhotoBox(dir / "missing.xpb"));
  EXPECT_TRUE(context.listLines.empty());
  EXPECT_FALSE(Exists(dir / "_tmp"));
}

TEST(ExtractPhotoBox, TwoPhotoBoxesOfOneFolderShareTheWorkFolder) {
  ScratchFolder dir;
  WritePicture(dir / "pic.jpg");
  WritePhotoBox(dir / "a.xpb", {PictureSlot{"pic.jpg", "from a"}});
  WritePhotoBox(dir / "b.xpb", {PictureSlot{"pic.jpg", "from b"}});
  ExtractionContext context;
  ASSERT_TRUE(context.ExtractPhotoBox(dir / "a.xpb"));
  ASSERT_TRUE(context.ExtractPhotoBox(dir / "b.xpb"));
  std::string line = "1," + dir.path() + "pic.jpg\r\n";
  EXPECT_EQ(context.listLines, (Lines{line, line}));
  EXPECT_EQ(ReadFileBytes(dir / "_tmp\\pic.jpg.txt"), "from b");
}

// Writes only the first half of what it is given to files of one name, then fails, as a full
// disk does; or writes everything and fails at closing.
class FailingTextFiles : public platform::EnvWrapper {
 public:
  enum class Failure { kWrite, kClose };
  explicit FailingTextFiles(Failure failure)
      : EnvWrapper(platform::env()), failure_(failure), scope_(*this) {}

  std::unique_ptr<platform::File> OpenFile(const std::string& path,
                                           platform::OpenMode mode) override {
    auto file = target().OpenFile(path, mode);
    if (!file || path.size() < 4 || path.compare(path.size() - 4, 4, ".txt") != 0) return file;
    return std::make_unique<HalfFile>(std::move(file), failure_);
  }

 private:
  class HalfFile : public platform::File {
   public:
    HalfFile(std::unique_ptr<platform::File> file, Failure failure)
        : file_(std::move(file)), failure_(failure) {}
    bool Read(void* buffer, size_t n, size_t* got) override { return file_->Read(buffer, n, got); }
    bool Write(const void* buffer, size_t n) override {
      if (failure_ == Failure::kClose) return file_->Write(buffer, n);
      file_->Write(buffer, n / 2);
      return false;
    }
    bool Seek(int64_t offset) override { return file_->Seek(offset); }
    std::optional<int64_t> Length() override { return file_->Length(); }
    bool Flush() override { return file_->Flush(); }
    bool Close() override { return file_->Close() && failure_ != Failure::kClose; }

   private:
    std::unique_ptr<platform::File> file_;
    Failure failure_;
  };

  Failure failure_;
  platform::ScopedEnv scope_;
};

TEST(WriteRecordText, AnIncompleteTextFileIsRemoved) {
  for (auto failure : {FailingTextFiles::Failure::kWrite, FailingTextFiles::Failure::kClose}) {
    ScratchFolder dir;
    testing_support::WriteFileBytes(dir / "pic.jpg.txt", "an older comment");
    {
      FailingTextFiles failing(failure);
      EXPECT_FALSE(extraction::WriteRecordText(dir / "pic.jpg.txt", "a comment cut in half"));
      EXPECT_FALSE(extraction::WriteRecordText(dir / "other.jpg.txt", "another"));
    }
    EXPECT_FALSE(Exists(dir / "pic.jpg.txt"));
    EXPECT_FALSE(Exists(dir / "other.jpg.txt"));
    EXPECT_TRUE(extraction::WriteRecordText(dir / "pic.jpg.txt", "whole"));
    EXPECT_EQ(ReadFileBytes(dir / "pic.jpg.txt"), "whole");
  }
}

// A comment whose text file cannot be written travels in its picture's line. A record whose
// picture is not there gives no line, and its text is not needed.
TEST(ExtractPhotoBox, ACommentThatCannotBeWrittenIsCarriedInItsLine) {
  ScratchFolder dir;
  WritePicture(dir / "pic.jpg");
  WritePhotoBox(dir / "a.xpb", {PictureSlot{"pic.jpg", "a comment"}});
  WritePhotoBox(dir / "b.xpb", {PictureSlot{"gone.jpg", "its picture is missing"}});
  FailingTextFiles failing(FailingTextFiles::Failure::kWrite);
  ExtractionContext context;
  EXPECT_TRUE(context.ExtractPhotoBox(dir / "a.xpb"));
  EXPECT_TRUE(context.ExtractPhotoBox(dir / "b.xpb"));
  EXPECT_EQ(context.listLines, Lines{"2," + dir / "pic.jpg\ta comment\r\n"});
  EXPECT_FALSE(Exists(dir / "_tmp\\pic.jpg.txt"));
}

#ifndef _WIN32
// Wine offers no second drive whose root a test may write to; the host maps every drive.
TEST(ExtractPhotoBox, APhotoBoxInADriveRootHasItsWorkFolderThere) {
  testing_support::MakeFolders("D:\\");
  WritePicture("D:\\pic.jpg");
  WritePhotoBox("D:\\box.xpb", {PictureSlot{"pic.jpg", "root"}});
  ExtractionContext context;
  ASSERT_TRUE(context.ExtractPhotoBox("D:\\box.xpb"));
  EXPECT_EQ(context.listLines, Lines{"1,D:\\pic.jpg\r\n"});
  EXPECT_EQ(ReadFileBytes("D:\\_tmp\\pic.jpg.txt"), "root");
  platform::env().RemoveFile("D:\\_tmp\\pic.jpg.txt");
  platform::env().RemoveFolder("D:\\_tmp");
  platform::env().RemoveFile("D:\\box.xpb");
  platform::env().RemoveFile("D:\\pic.jpg");
}
#endif

}  // namespace
