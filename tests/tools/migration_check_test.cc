// dctool verify's check, on a migration made by the album worker from real photo boxes: a correct
// one has no difference, and each kind of damage a user could meet is found and named.
#include "tools/migration_check/migration_check.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "albumstore/album_table.h"
#include "albumstore/comment_file.h"
#include "albumstore/file_archive.h"
#include "albumstore/move_dir_thread.h"
#include "converter/file_utils.h"
#include "converter/settings.h"
#include "tests/extraction/photo_box_files.h"
#include "tests/support/program_in_folder.h"
#include "tests/support/scratch_folder.h"
#include "tools/migration_check/expected_albums.h"

namespace {

using migration_check::CheckMigration;
using migration_check::CheckResult;
using migration_check::ExpectAlbums;
using migration_check::ExpectedMigration;
using testing_support::MakeFolders;
using testing_support::PictureSlot;
using testing_support::ReadFileBytes;
using testing_support::WriteFileBytes;

// "写真": the trail byte of 真 is 0x5E, of 写 0xCA; "表紙" has the trail byte 0x5C.
const std::string kPhotos = "\x8e\xca\x90\x5e";
const std::string kCover = "\x95\x5c\x8e\x86";
// "海の写真" over two lines.
const std::string kSeaComment = "\x8a\x43\x82\xcc\x8e\xca\x90\x5e\r\n2\x8d\x73\x96\xda";
const std::string kSummerComment = "\x89\xc4";  // "夏"

class MigrationCheckTest : public ::testing::Test {
 protected:
  MigrationCheckTest() : program_(dir_ / "program\\") {
    WriteFileBytes(dir_ / "program\\Env\\DataConv\\DataConv.ini",
                   "[SYSTEM]\r\nConfigFileNameInCategory=Album.ini\r\n");
    LaySource();
  }

  // Three folders: 表紙 with pictures that share a comment file name, a missing picture and the
  // file-list record; its sub-folder 2019; and a folder whose two photo boxes name one picture.
  void LaySource() {
    cover_ = dir_ / ("src\\" + kCover + "\\");
    year_ = cover_ + "2019\\";
    other_ = dir_ / "src\\Other\\";
    MakeFolders(year_);
    MakeFolders(other_);
    for (const char* name : {"IMG_0001.JPG", "IMG_0002.JPG", "IMG_0001.png"})
      Picture(cover_ + name);
    Picture(year_ + "a.jpg");
    Picture(year_ + "b.jpg");
    Picture(other_ + "x.jpg");
    testing_support::WritePhotoBox(
        cover_ + "box.xpb",
        {PictureSlot{"IMG_0001.JPG", kSeaComment}, PictureSlot{"IMG_0002.JPG", std::nullopt},
         PictureSlot{"missing.jpg", "gone"}, PictureSlot{"PLMFiles", "files"},
         PictureSlot{"IMG_0001.png", "second"}});
    testing_support::WritePhotoBox(year_ + "sub.xpb", {PictureSlot{"a.jpg", kSummerComment},
                                                       PictureSlot{"b.jpg", std::nullopt}});
    testing_support::WritePhotoBox(other_ + "one.xpb", {PictureSlot{"x.jpg", "first"}});
    testing_support::WritePhotoBox(other_ + "two.xpb", {PictureSlot{"x.jpg", "later"}});
    boxes_ = {cover_ + "box.xpb", year_ + "sub.xpb", other_ + "one.xpb", other_ + "two.xpb"};
  }

  void Picture(const std::string& path) {
    // Bytes that tell the pictures apart, with a zero and a high byte among them.
    WriteFileBytes(path, "JFIF " + path + std::string("\0\xff", 2));
  }

  // The album table the converter builds from the work area of these boxes, written out by hand.
  AlbumTable Table() {
    AlbumTable table(kAlbumTableCapacity, kAlbumTableGrowBy);
    auto album = [&](const std::string& title, const std::string& folder,
                     std::vector<std::pair<std::string, std::optional<std::string>>> pictures) {
      AlbumEntry entry;
      entry.title = title.c_str();
      entry.sourceFolder = folder.c_str();
      for (const auto& [name, comment] : pictures) {
        PictureEntry picture;
        picture.sourcePath = (folder + name).c_str();
        picture.fileName = name.c_str();
        if (comment) picture.comment = comment->c_str();
        entry.pictures.Add(picture);
      }
      table.Add(entry);
    };
    album(kCover, cover_,
          {{"IMG_0001.JPG", kSeaComment},
           {"IMG_0002.JPG", std::nullopt},
           {"IMG_0001.png", "second"}});
    album("2019", year_, {{"a.jpg", kSummerComment}, {"b.jpg", std::nullopt}});
    album("Other", other_, {{"x.jpg", "later"}, {"x.jpg", "later"}});
    return table;
  }

  // A category folder migrated by the album worker; with a trailing backslash.
  std::string Migrate(const std::string& tag) {
    std::string category = dir_ / ("data\\" + tag);
    MakeFolders(category);
    MoveDirThread worker;
    worker.albums = Table();
    worker.categoryPath = category.c_str();
    worker.Run();
    EXPECT_EQ(worker.result, MoveDirThread::kDone);
    return category + "\\";
  }

  CheckResult Check(const std::string& category) {
    ExpectedMigration expected = ExpectAlbums(boxes_);
    EXPECT_EQ(expected.unreadable, "");
    return CheckMigration(category, expected.albums);
  }

  testing_support::ScratchFolder dir_;
  testing_support::ProgramInFolder program_;
  std::string cover_, year_, other_;
  std::vector<std::string> boxes_;
};

TEST_F(MigrationCheckTest, ExpectsWhatTheConverterBuildsFromTheWorkArea) {
  ExpectedMigration expected = ExpectAlbums(boxes_);
  AlbumTable table = Table();
  ASSERT_EQ(expected.albums.size(), static_cast<size_t>(table.Count()));
  for (int32_t i = 0; i < table.Count(); ++i) {
    const auto& album = expected.albums[i];
    EXPECT_EQ(album.title, table[i].title.Text());
    EXPECT_EQ(album.sourceFolder, table[i].sourceFolder.Text());
    ASSERT_EQ(album.pictures.size(), static_cast<size_t>(table[i].pictures.Count())) << album.title;
    for (int32_t j = 0; j < table[i].pictures.Count(); ++j) {
      const PictureEntry& picture = table[i].pictures[j];
      EXPECT_EQ(album.pictures[j].sourcePath, picture.sourcePath.Text());
      EXPECT_EQ(album.pictures[j].fileName, picture.fileName.Text());
      EXPECT_EQ(album.pictures[j].comment.value_or("<none>"),
                picture.comment.IsAbsent() ? "<none>" : picture.comment.Text());
    }
  }
}

TEST_F(MigrationCheckTest, FindsNothingWrongWithACorrectMigration) {
  CheckResult result = Check(Migrate("good"));
  EXPECT_TRUE(result.readable);
  EXPECT_TRUE(result.differences.empty()) << ::testing::PrintToString(result.differences);
  EXPECT_EQ(result.albums, 3);
  EXPECT_EQ(result.pictures, 6);  // x.jpg is copied twice onto one copy
  EXPECT_EQ(result.comments, 3);  // IMG_0001.JPG and IMG_0001.png share IMG_0001.fzt
  EXPECT_EQ(result.expectedPictures, 6);
  int64_t bytes = 0;
  for (const char* name : {"IMG_0001.JPG", "IMG_0002.JPG", "IMG_0001.png"}) {
    bytes += ReadFileBytes(cover_ + name).size();
  }
  for (const std::string& path : {year_ + "a.jpg", year_ + "b.jpg", other_ + "x.jpg"}) {
    bytes += ReadFileBytes(path).size();
  }
  EXPECT_EQ(result.bytes, bytes);

  // The photo boxes in another order number the albums otherwise, but migrate the same.
  std::swap(boxes_[0], boxes_[1]);
  result = Check(Migrate("reordered"));
  EXPECT_TRUE(result.differences.empty()) << ::testing::PrintToString(result.differences);
}

void WriteComment(const std::string& path, const std::string& text) {
  QV::TmpWArc archive(path.c_str());
  QV::WriteCommentFile(archive, QV::QV_String(text.c_str()));
  archive.Close();
}

TEST_F(MigrationCheckTest, NamesEachKindOfDamage) {
  struct Damage {
    const char* what;
    std::function<void(const std::string& category)> make;
    std::string line;  // the start of the one difference expected
  };
  const std::string pictures = "\\DCIM\\100QVIMG\\";
  std::vector<Damage> damages = {
      {"a copy missing",
       [&](const std::string& c) {
         QV::RemoveFile((c + "a00000" + pictures + "IMG_0002.JPG").c_str());
       },
       "missing picture: " + dir_.path() + "data\\a copy missing\\a00000" + pictures +
           "IMG_0002.JPG"},
      {"a copy with one byte changed",
       [&](const std::string& c) {
         std::string path = c + "a00001" + pictures + "a.jpg";
         std::string bytes = ReadFileBytes(path);
         bytes[bytes.size() / 2] ^= 1;
         WriteFileBytes(path, bytes);
       },
       "picture differs: "},
      {"a comment file with another comment",
       [&](const std::string& c) { WriteComment(c + "a00001\\a.fzt", "\x89\xc5"); },
       "comment differs: "},
      {"a comment file cut short",
       [&](const std::string& c) {
         std::string bytes = ReadFileBytes(c + "a00000\\IMG_0001.fzt");
         WriteFileBytes(c + "a00000\\IMG_0001.fzt", bytes.substr(0, bytes.size() - 1));
       },
       "comment file damaged: "},
      {"a comment file missing",
       [&](const std::string& c) { QV::RemoveFile((c + "a00002\\x.fzt").c_str()); },
       "missing comment: "},
      {"an extra album",
       [&](const std::string& c) {
         for (const char* folder : {"", "\\DCIM", "\\DCIM\\100QVIMG", "\\srcimg", "\\thumbnale"}) {
           MakeFolders(c + "a00003" + folder);
         }
         WriteFileBytes(c + "a00003\\__album.fal", ReadFileBytes(c + "a00001\\__album.fal"));
       },
       "unexpected album: "},
      {"an album missing", [&](const std::string& c) { QV::RemoveTree((c + "a00002").c_str()); },
       "missing album: Other"},
      {"an album list entry missing",
       [&](const std::string& c) {
         QV::WriteIniString(QV::QV_String(), "ID00001", "TITLE", (c + "Album.ini").c_str());
       },
       "album list: no title for a00001"},
      {"an album left out of the album list's numbers",
       [&](const std::string& c) {
         QV::WriteIniString(QV::QV_String("0,1"), "DATA", "IDTBL", (c + "Album.ini").c_str());
       },
       "album list: IDTBL is \"0,1\""},
      {"an album file with another title",
       [&](const std::string& c) {
         WriteFileBytes(c + "a00000\\__album.fal", ReadFileBytes(c + "a00001\\__album.fal"));
       },
       "album file: title is \"2019\""},
      {"a file that no picture made",
       [&](const std::string& c) { WriteFileBytes(c + "a00001" + pictures + "c.jpg", "c"); },
       "unexpected: "},
  };
  for (const Damage& damage : damages) {
    std::string category = Migrate(damage.what);
    damage.make(category);
    CheckResult result = Check(category);
    EXPECT_TRUE(result.readable) << damage.what;
    ASSERT_EQ(result.differences.size(), 1u)
        << damage.what << ": " << ::testing::PrintToString(result.differences);
    EXPECT_EQ(result.differences[0].rfind(damage.line, 0), 0u)
        << damage.what << ": " << ::testing::PrintToString(result.differences);
  }
}

TEST_F(MigrationCheckTest, TellsInputThatCannotBeReadFromDamage) {
  EXPECT_FALSE(Check(dir_ / "data\\none").readable);
  WriteFileBytes(dir_ / "broken.xpb", "damaged");
  EXPECT_EQ(ExpectAlbums({cover_ + "box.xpb", dir_ / "broken.xpb"}).unreadable,
            dir_ / "broken.xpb");
}

}  // namespace
