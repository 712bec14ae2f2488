// One photo-box file read into list lines: the lines byte for byte, each comment carried in its
// picture's line, the records that give none, record names that would lead out of the folder,
// and nothing written beside the photo box.
#include <gtest/gtest.h>

#include "extraction/extraction_context.h"
#include "extraction/record_name.h"
#include "platform/env.h"
#include "tests/extraction/photo_box_files.h"
#include "tests/support/folder_tree.h"
#include "tests/support/scratch_folder.h"

namespace {

using extraction::ExtractionContext;
using testing_support::PictureSlot;
using testing_support::ScratchFolder;
using testing_support::TreeDifferences;
using testing_support::TreeOf;
using testing_support::WritePhotoBox;
using testing_support::WritePicture;

using Lines = std::vector<std::string>;

// The folder names a photo box sits in: plain, ending in "ソ" whose trail byte is 0x5C, and
// with a comma, which the converter's reader copes with because it cuts at the first comma.
class ExtractPhotoBoxIn : public testing::TestWithParam<std::string> {};

TEST_P(ExtractPhotoBoxIn, GivesEveryPictureALineWithItsComment) {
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

  testing_support::FolderTree before = TreeOf(dir.path());
  ExtractionContext context;
  ASSERT_TRUE(context.ExtractPhotoBox(folder + "a.xpb"));

  EXPECT_EQ(context.listLines,
            (Lines{"2," + folder + "pic1.jpg\tfirst\\r\\nline\x83\\\\\r\n",
                   "0," + folder + "pic2.jpg\r\n", "2," + folder + "pic3.jpg\t\r\n",
                   "2," + folder + "sub\\pic4.jpg\tbelow\r\n",
                   "2," + folder + "pic1.jpg\tsecond\r\n", "0," + folder + "pic5.jpg\r\n"}));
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
  EXPECT_EQ(TreeDifferences(before, TreeOf(dir.path())), "");
}

INSTANTIATE_TEST_SUITE_P(Folders, ExtractPhotoBoxIn,
                         testing::Values("Box", "Box\x83\x5C", "Box\x83\x5C\x83\x5C", "a,b"));

TEST(ExtractPhotoBox, RecordNamesThatLeadOutOfTheFolderGiveNothing) {
  ScratchFolder dir;
  std::string folder = dir / "Box\\";
  testing_support::MakeFolders(folder);
  WritePicture(dir / "evil.jpg");
  WritePicture(dir / "Box\\pic.jpg");
  const std::string names[] = {
      "..\\evil.jpg", "../evil.jpg",    "..\\..\\evil.jpg", "sub\\..\\..\\evil.jpg", "\\evil.jpg",
      "/evil.jpg",    dir / "evil.jpg", "C:evil.jpg",       "pic.jpg:stream",        "pic.jpg\\.."};
  testing_support::PhotoBoxSlots slots;
  for (const auto& name : names) slots.push_back(PictureSlot{name, "overwritten"});
  slots.push_back(PictureSlot{"pic.jpg", "kept"});
  WritePhotoBox(folder + "a.xpb", slots);

  ExtractionContext context;
  ASSERT_TRUE(context.ExtractPhotoBox(folder + "a.xpb"));
  EXPECT_EQ(context.listLines, Lines{"2," + folder + "pic.jpg\tkept\r\n"});
  EXPECT_EQ(context.account[0].left.size(), std::size(names));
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
// the host's, on a share of another system): they are no pictures, and get no line. On Windows
// an escape would lead elsewhere: "..<U+005C>evil.jpg".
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
  EXPECT_EQ(context.listLines, Lines{"2," + folder + "pic.jpg\tkept\r\n"});
}
#endif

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
}

// Each record's comment travels with its own line: of two photo boxes of one folder, or two
// records whose names differ only in letter case, no comment replaces another before the
// converter sees it.
TEST(ExtractPhotoBox, EveryRecordsCommentTravelsInItsOwnLine) {
  ScratchFolder dir;
  WritePicture(dir / "pic.jpg");
  WritePicture(dir / "Pic.JPG");
  WritePhotoBox(dir / "a.xpb", {PictureSlot{"pic.jpg", "from a"}});
  WritePhotoBox(dir / "b.xpb", {PictureSlot{"pic.jpg", "from b"}, PictureSlot{"Pic.JPG", "case"}});
  ExtractionContext context;
  ASSERT_TRUE(context.ExtractPhotoBox(dir / "a.xpb"));
  ASSERT_TRUE(context.ExtractPhotoBox(dir / "b.xpb"));
  EXPECT_EQ(context.listLines,
            (Lines{"2," + dir / "pic.jpg\tfrom a\r\n", "2," + dir / "pic.jpg\tfrom b\r\n",
                   "2," + dir / "Pic.JPG\tcase\r\n"}));
}

#ifndef _WIN32
// Wine offers no second drive whose root a test may write to; the host maps every drive.
TEST(ExtractPhotoBox, APhotoBoxInADriveRootGivesTwoPieceLines) {
  testing_support::MakeFolders("D:\\");
  WritePicture("D:\\pic.jpg");
  WritePhotoBox("D:\\box.xpb", {PictureSlot{"pic.jpg", "root"}});
  ExtractionContext context;
  ASSERT_TRUE(context.ExtractPhotoBox("D:\\box.xpb"));
  EXPECT_EQ(context.listLines, Lines{"2,D:\\pic.jpg\troot\r\n"});
  platform::env().RemoveFile("D:\\box.xpb");
  platform::env().RemoveFile("D:\\pic.jpg");
}
#endif

}  // namespace
