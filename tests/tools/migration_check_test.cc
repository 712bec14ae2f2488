// dctool verify's check, on migrations made by the album worker from real photo boxes: a complete
// one has no difference; each picture or comment of the photo boxes that did not arrive is a
// loss with its reason, whichever rule of the migration dropped it; and each kind of damage to
// the albums themselves is found and named.
#include "tools/migration_check/migration_check.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "albumstore/album_table.h"
#include "albumstore/comment_file.h"
#include "albumstore/file_archive.h"
#include "albumstore/move_dir_thread.h"
#include "converter/album_table_builder.h"
#include "extraction/collection_contents.h"
#include "extraction/extraction_context.h"
#include "runtime/file_utils.h"
#include "runtime/settings.h"
#include "tests/extraction/photo_box_files.h"
#include "tests/support/program_in_folder.h"
#include "tests/support/scratch_folder.h"

namespace {

using extraction::CollectionContents;
using extraction::ReadCollectionContents;
using extraction::Shortfall;
using migration_check::CheckMigration;
using migration_check::CheckResult;
using testing_support::MakeFolders;
using testing_support::PhotoBoxSlots;
using testing_support::PictureSlot;
using testing_support::ReadFileBytes;
using testing_support::WriteFileBytes;

// "写真": the trail byte of 真 is 0x5E, of 写 0xCA; "表紙" has the trail byte 0x5C.
const std::string kPhotos = "\x8e\xca\x90\x5e";
const std::string kCover = "\x95\x5c\x8e\x86";
// "海の写真" over two lines.
const std::string kSeaComment = "\x8a\x43\x82\xcc\x8e\xca\x90\x5e\r\n2\x8d\x73\x96\xda";
const std::string kSummerComment = "\x89\xc4";  // "夏"
const std::string kPictureFolder = "\\DCIM\\100QVIMG\\";

// One album as the migration made it: its title, its source folder, and its pictures with the
// comments the migration gave them.
struct MadeAlbum {
  std::string title;
  std::string folder;  // with a trailing backslash
  std::vector<std::pair<std::string, std::optional<std::string>>> pictures;
};

AlbumTable TableOf(const std::vector<MadeAlbum>& albums) {
  AlbumTable table(kAlbumTableCapacity, kAlbumTableGrowBy);
  for (const MadeAlbum& album : albums) {
    AlbumEntry entry;
    entry.title = album.title.c_str();
    entry.sourceFolder = album.folder.c_str();
    for (const auto& [name, comment] : album.pictures) {
      PictureEntry picture;
      picture.sourcePath = (album.folder + name).c_str();
      picture.fileName = name.c_str();
      if (comment) picture.comment = comment->c_str();
      entry.pictures.Add(picture);
    }
    table.Add(entry);
  }
  return table;
}

// Bytes that tell the pictures apart, with a zero and a high byte among them.
void Picture(const std::string& path) {
  MakeFolders(path.substr(0, path.rfind('\\')));
  WriteFileBytes(path, "JFIF " + path + std::string("\0\xff", 2));
}

void WriteComment(const std::string& path, const std::string& text) {
  QV::TmpWArc archive(path.c_str());
  QV::WriteCommentFile(archive, QV::QV_String(text.c_str()));
  archive.Close();
}

class MigrationCheckTest : public ::testing::Test {
 protected:
  MigrationCheckTest() : program_(dir_ / "program\\") {
    WriteFileBytes(dir_ / "program\\Env\\DataConv\\DataConv.ini",
                   "[SYSTEM]\r\nConfigFileNameInCategory=Album.ini\r\n");
  }

  // A category folder made by the album worker from an album table; with a trailing backslash.
  std::string Migrate(const std::string& tag, AlbumTable table) {
    std::string category = dir_ / ("data\\" + tag);
    MakeFolders(category);
    MoveDirThread worker;
    worker.albums = std::move(table);
    worker.categoryPath = category.c_str();
    worker.Run();
    EXPECT_EQ(worker.result, MoveDirThread::kDone);
    return category + "\\";
  }

  CheckResult Check(const std::string& category, const std::vector<std::string>& photoBoxes) {
    CollectionContents contents = ReadCollectionContents(photoBoxes);
    for (const auto& box : contents.photoBoxes) EXPECT_TRUE(box.opened) << box.path;
    return CheckMigration(category, contents.albums);
  }

  testing_support::ScratchFolder dir_;
  testing_support::ProgramInFolder program_;
};

// Three folders: 表紙 with a missing picture, the file-list record and two pictures whose comment
// files would share a name, only one of them commented; its sub-folder 2019 with a photo box of
// its own; and a folder whose two photo boxes name one picture with the same comment.
class CompleteMigrationTest : public MigrationCheckTest {
 protected:
  CompleteMigrationTest() {
    cover_ = dir_ / ("src\\" + kCover + "\\");
    year_ = cover_ + "2019\\";
    other_ = dir_ / "src\\Other\\";
    for (const char* name : {"IMG_0001.JPG", "IMG_0002.JPG", "IMG_0001.png"})
      Picture(cover_ + name);
    Picture(year_ + "a.jpg");
    Picture(year_ + "b.jpg");
    Picture(other_ + "x.jpg");
    testing_support::WritePhotoBox(
        cover_ + "box.xpb",
        {PictureSlot{"IMG_0001.JPG", kSeaComment}, PictureSlot{"IMG_0002.JPG", std::nullopt},
         PictureSlot{"missing.jpg", "gone"}, PictureSlot{"PLMFiles", "files"},
         PictureSlot{"IMG_0001.png", std::nullopt}});
    testing_support::WritePhotoBox(year_ + "sub.xpb", {PictureSlot{"a.jpg", kSummerComment},
                                                       PictureSlot{"b.jpg", std::nullopt}});
    testing_support::WritePhotoBox(other_ + "one.xpb", {PictureSlot{"x.jpg", "same"}});
    testing_support::WritePhotoBox(other_ + "two.xpb", {PictureSlot{"x.jpg", "same"}});
    boxes_ = {cover_ + "box.xpb", year_ + "sub.xpb", other_ + "one.xpb", other_ + "two.xpb"};
  }

  // The albums a complete migration of these boxes makes, in the boxes' order.
  AlbumTable Table() {
    MadeAlbum cover{kCover,
                    cover_,
                    {{"IMG_0001.JPG", kSeaComment},
                     {"IMG_0002.JPG", std::nullopt},
                     {"IMG_0001.png", std::nullopt}}};
    MadeAlbum year{"2019", year_, {{"a.jpg", kSummerComment}, {"b.jpg", std::nullopt}}};
    MadeAlbum other{"Other", other_, {{"x.jpg", "same"}}};
    return TableOf({cover, year, other});
  }

  std::string Migrate(const std::string& tag) { return MigrationCheckTest::Migrate(tag, Table()); }
  CheckResult Check(const std::string& category) {
    return MigrationCheckTest::Check(category, boxes_);
  }

  std::string cover_, year_, other_;
  std::vector<std::string> boxes_;
};

TEST_F(CompleteMigrationTest, FindsNothingWrong) {
  CheckResult result = Check(Migrate("good"));
  EXPECT_TRUE(result.readable);
  EXPECT_TRUE(result.differences.empty()) << ::testing::PrintToString(result.differences);
  EXPECT_EQ(result.albums, 3);
  EXPECT_EQ(result.pictures, 6);  // x.jpg is named twice but is one picture, with one comment
  EXPECT_EQ(result.comments, 3);
  EXPECT_EQ(result.expectedPictures, 6);
  EXPECT_EQ(result.expectedComments, 3);
  int64_t bytes = 0;
  for (const char* name : {"IMG_0001.JPG", "IMG_0002.JPG", "IMG_0001.png"}) {
    bytes += ReadFileBytes(cover_ + name).size();
  }
  for (const std::string& path : {year_ + "a.jpg", year_ + "b.jpg", other_ + "x.jpg"}) {
    bytes += ReadFileBytes(path).size();
  }
  EXPECT_EQ(result.bytes, bytes);

  // The album numbers follow the order of the photo boxes, but an album found under another
  // number is still the album of its folder.
  std::swap(boxes_[0], boxes_[1]);
  result = Check(Migrate("reordered"));
  EXPECT_TRUE(result.differences.empty()) << ::testing::PrintToString(result.differences);
}

// Damage to the albums rather than to one picture: each gives exactly one line.
TEST_F(CompleteMigrationTest, NamesEachKindOfDamageToTheAlbums) {
  struct Damage {
    const char* what;
    std::function<void(const std::string& category)> make;
    std::string line;  // the start of the one difference expected
  };
  std::vector<Damage> damages = {
      {"an extra album",
       [&](const std::string& c) {
         for (const char* folder : {"", "\\DCIM", "\\DCIM\\100QVIMG", "\\srcimg", "\\thumbnale"}) {
           MakeFolders(c + "a00003" + folder);
         }
         WriteFileBytes(c + "a00003\\__album.fal", ReadFileBytes(c + "a00001\\__album.fal"));
       },
       "unexpected album: "},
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
       [&](const std::string& c) { WriteFileBytes(c + "a00001" + kPictureFolder + "c.jpg", "c"); },
       "unexpected: "},
      {"a comment file that no comment made",
       [&](const std::string& c) { WriteComment(c + "a00001\\b.fzt", "b"); }, "unexpected: "},
  };
  for (const Damage& damage : damages) {
    std::string category = Migrate(damage.what);
    damage.make(category);
    CheckResult result = Check(category);
    EXPECT_TRUE(result.readable) << damage.what;
    EXPECT_TRUE(result.losses.empty()) << damage.what;
    ASSERT_EQ(result.differences.size(), 1u)
        << damage.what << ": " << ::testing::PrintToString(result.differences);
    EXPECT_EQ(result.differences[0].rfind(damage.line, 0), 0u)
        << damage.what << ": " << ::testing::PrintToString(result.differences);
  }
}

// Each way a picture or comment of the photo boxes can fail to arrive, on a small collection of
// its own: what the migration made stands for whatever rule or fault made it so.
TEST_F(MigrationCheckTest, ReportsEachLossWithItsReason) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, PhotoBoxSlots>> boxes;  // below the case's source folder
    std::vector<std::string> pictures;                         // the picture files there
    std::vector<MadeAlbum> made;                               // folders below the source folder
    std::function<void(const std::string& category)> damage;
    // "{src}" stands for the source folder, "{cat}" for the category folder.
    std::vector<std::string> lines;
  };
  const PhotoBoxSlots plain = {PictureSlot{"p.jpg", "sea"}, PictureSlot{"q.jpg", std::nullopt}};
  const std::vector<MadeAlbum> plainMade = {
      {"Box", "Box\\", {{"p.jpg", "sea"}, {"q.jpg", std::nullopt}}}};
  const std::vector<Case> cases = {
      {"nothing lost",
       {{"Box\\a.xpb", plain}},
       {"Box\\p.jpg", "Box\\q.jpg"},
       plainMade,
       nullptr,
       {}},
      {"a picture not copied",
       {{"Box\\a.xpb", plain}},
       {"Box\\p.jpg", "Box\\q.jpg"},
       {{"Box", "Box\\", {{"p.jpg", "sea"}}}},
       nullptr,
       {"lost picture: {src}Box\\q.jpg: picture not copied ({cat}a00000\\DCIM\\100QVIMG\\q.jpg)"}},
      {"a copy with one byte changed",
       {{"Box\\a.xpb", plain}},
       {"Box\\p.jpg", "Box\\q.jpg"},
       plainMade,
       [](const std::string& c) {
         std::string path = c + "a00000" + kPictureFolder + "q.jpg";
         std::string bytes = ReadFileBytes(path);
         bytes[bytes.size() / 2] ^= 1;
         WriteFileBytes(path, bytes);
       },
       {"lost picture: {src}Box\\q.jpg: copy differs from the picture "
        "({cat}a00000\\DCIM\\100QVIMG\\q.jpg)"}},
      {"a copy that cannot be read",
       {{"Box\\a.xpb", plain}},
       {"Box\\p.jpg", "Box\\q.jpg"},
       plainMade,
       [](const std::string& c) {
         std::string path = c + "a00000" + kPictureFolder + "q.jpg";
         QV::RemoveFile(path.c_str());
         MakeFolders(path);
       },
       {"lost picture: {src}Box\\q.jpg: copy cannot be read ({cat}a00000\\DCIM\\100QVIMG\\q.jpg)"}},
      {"a comment not written",
       {{"Box\\a.xpb", plain}},
       {"Box\\p.jpg", "Box\\q.jpg"},
       {{"Box", "Box\\", {{"p.jpg", std::nullopt}, {"q.jpg", std::nullopt}}}},
       nullptr,
       {"lost comment: {src}Box\\p.jpg: comment missing ({cat}a00000\\p.fzt)"}},
      {"another comment written",
       {{"Box\\a.xpb", plain}},
       {"Box\\p.jpg", "Box\\q.jpg"},
       {{"Box", "Box\\", {{"p.jpg", "lake"}, {"q.jpg", std::nullopt}}}},
       nullptr,
       {"lost comment: {src}Box\\p.jpg: comment differs ({cat}a00000\\p.fzt)"}},
      {"a damaged comment file",
       {{"Box\\a.xpb", plain}},
       {"Box\\p.jpg", "Box\\q.jpg"},
       plainMade,
       [](const std::string& c) { WriteFileBytes(c + "a00000\\p.fzt", "damaged"); },
       {"lost comment: {src}Box\\p.jpg: comment file damaged: too short for a comment file: 7 "
        "bytes ({cat}a00000\\p.fzt)"}},
      {"two pictures whose comments need one file",
       {{"Box\\a.xpb",
         {PictureSlot{"IMG_0001.JPG", "sea"}, PictureSlot{"IMG_0001.CR2", "raw"},
          PictureSlot{"IMG_0002.JPG", "same"}, PictureSlot{"IMG_0002.CR2", "same"}}}},
       {"Box\\IMG_0001.JPG", "Box\\IMG_0001.CR2", "Box\\IMG_0002.JPG", "Box\\IMG_0002.CR2"},
       {{"Box",
         "Box\\",
         {{"IMG_0001.JPG", "sea"},
          {"IMG_0001.CR2", "raw"},
          {"IMG_0002.JPG", "same"},
          {"IMG_0002.CR2", "same"}}}},
       nullptr,
       {"lost comment: {src}Box\\IMG_0001.JPG: comment shares its file with another picture's "
        "({cat}a00000\\IMG_0001.fzt)"}},
      {"pictures in a sub-folder, named with either separator",
       {{"Box\\a.xpb",
         {PictureSlot{"sub/x.jpg", "one"}, PictureSlot{"sub\\y.jpg", "two"},
          PictureSlot{"p.jpg", "three"}}}},
       {"Box\\sub\\x.jpg", "Box\\sub\\y.jpg", "Box\\p.jpg"},
       {{"Box", "Box\\", {{"p.jpg", "three"}}},
        {"sub", "Box\\sub\\", {{"x.jpg", std::nullopt}, {"y.jpg", std::nullopt}}}},
       nullptr,
       {"lost comment: {src}Box\\sub\\x.jpg: comment missing ({cat}a00001\\x.fzt)",
        "lost comment: {src}Box\\sub\\y.jpg: comment missing ({cat}a00001\\y.fzt)"}},
      {"a photo box whose lines were all skipped",
       {{"Box\\a.xpb", plain}, {"Other\\b.xpb", {PictureSlot{"r.jpg", "river"}}}},
       {"Box\\p.jpg", "Box\\q.jpg", "Other\\r.jpg"},
       plainMade,
       nullptr,
       {"album list: IDTBL is \"0\", expected \"0,1\": {cat}Album.ini",
        "missing album: Other (from {src}Other\\)",
        "lost picture: {src}Other\\r.jpg: picture not copied",
        "lost comment: {src}Other\\r.jpg: comment missing"}},
      {"a photo box listed first whose lines were all skipped",
       {{"Other\\b.xpb", {PictureSlot{"r.jpg", "river"}}}, {"Box\\a.xpb", plain}},
       {"Box\\p.jpg", "Box\\q.jpg", "Other\\r.jpg"},
       plainMade,
       nullptr,
       {"album list: IDTBL is \"0\", expected \"0,1\": {cat}Album.ini",
        "missing album: Other (from {src}Other\\)",
        "lost picture: {src}Other\\r.jpg: picture not copied",
        "lost comment: {src}Other\\r.jpg: comment missing"}},
      {"records that name no picture are no loss",
       {{"Box\\a.xpb",
         {PictureSlot{"p.jpg", "sea"}, PictureSlot{"q.jpg", std::nullopt},
          PictureSlot{"gone.jpg", "lost"}, PictureSlot{"..\\Other\\r.jpg", "outside"},
          PictureSlot{"NUL", "a device"}}}},
       {"Box\\p.jpg", "Box\\q.jpg", "Other\\r.jpg"},
       plainMade,
       nullptr,
       {}},
      // One file keeps one comment: the later record's is expected, the earlier one's is lost.
      {"two photo boxes of one folder name one picture with two comments",
       {{"Box\\a.xpb", {PictureSlot{"p.jpg", "earlier"}, PictureSlot{"q.jpg", "kept"}}},
        {"Box\\b.xpb", {PictureSlot{"p.jpg", "sea"}, PictureSlot{"q.jpg", "kept"}}}},
       {"Box\\p.jpg", "Box\\q.jpg"},
       {{"Box", "Box\\", {{"p.jpg", "sea"}, {"q.jpg", "kept"}}}},
       nullptr,
       {"lost comment: {src}Box\\p.jpg: the picture carries another record's comment "
        "({cat}a00000\\p.fzt)"}},
      {"the same, with the earlier comment in the album",
       {{"Box\\a.xpb", {PictureSlot{"p.jpg", "earlier"}}},
        {"Box\\b.xpb", {PictureSlot{"p.jpg", "sea"}}}},
       {"Box\\p.jpg"},
       {{"Box", "Box\\", {{"p.jpg", "earlier"}}}},
       nullptr,
       {"lost comment: {src}Box\\p.jpg: the picture carries another record's comment "
        "({cat}a00000\\p.fzt)",
        "lost comment: {src}Box\\p.jpg: comment differs ({cat}a00000\\p.fzt)"}},
  };
  auto fill = [](std::string line, const std::string& src, const std::string& cat) {
    for (auto [key, value] : {std::pair<std::string, std::string>{"{src}", src}, {"{cat}", cat}}) {
      for (size_t at; (at = line.find(key)) != std::string::npos;)
        line.replace(at, key.size(), value);
    }
    return line;
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    std::string src = dir_ / ("case" + std::to_string(i) + "\\");
    for (const std::string& picture : c.pictures) Picture(src + picture);
    std::vector<std::string> boxes;
    for (const auto& [path, slots] : c.boxes) {
      testing_support::WritePhotoBox(src + path, slots);
      boxes.push_back(src + path);
    }
    std::vector<MadeAlbum> made = c.made;
    for (MadeAlbum& album : made) album.folder = src + album.folder;
    std::string category = Migrate("case" + std::to_string(i), TableOf(made));
    if (c.damage) c.damage(category);

    CheckResult result = Check(category, boxes);
    std::vector<std::string> expected;
    for (const std::string& line : c.lines) expected.push_back(fill(line, src, category));
    EXPECT_EQ(result.differences, expected) << c.what;
    size_t lossLines = 0;
    for (const std::string& line : expected) lossLines += line.rfind("lost ", 0) == 0 ? 1 : 0;
    EXPECT_EQ(result.losses.size(), lossLines) << c.what;
    for (const auto& loss : result.losses) EXPECT_TRUE(extraction::IsLoss(loss.reason)) << c.what;
  }
}

// The case, migrated by the real extraction and converter: a photo box of three commented
// pictures, two of which differ only in their extension, gives two comment files. The check that
// worked out what must arrive with the converter's own rules called that complete.
TEST_F(MigrationCheckTest, ABoxWhoseThreeCommentsBecameTwoIsNotComplete) {
  std::string box = dir_ / "src\\Box\\";
  for (const char* name : {"IMG_0001.JPG", "IMG_0001.CR2", "IMG_0002.JPG"}) Picture(box + name);
  testing_support::WritePhotoBox(
      box + "a.xpb", {PictureSlot{"IMG_0001.JPG", kSeaComment}, PictureSlot{"IMG_0001.CR2", "raw"},
                      PictureSlot{"IMG_0002.JPG", kSummerComment}});
  extraction::ExtractionContext extraction;
  ASSERT_TRUE(extraction.ExtractPhotoBox(box + "a.xpb"));
  std::string list;
  for (const std::string& line : extraction.listLines) list += line;
  std::string category = Migrate("real", QV::BuildAlbumTable(list.c_str()));

  CheckResult result = Check(category, {box + "a.xpb"});
  EXPECT_EQ(result.pictures, 3);
  EXPECT_EQ(result.comments, 2);
  EXPECT_EQ(result.expectedComments, 3);
  ASSERT_EQ(result.losses.size(), 1u) << ::testing::PrintToString(result.differences);
  EXPECT_TRUE(result.losses[0].comment);
  EXPECT_EQ(result.losses[0].picture, box + "IMG_0001.JPG");
  EXPECT_EQ(result.losses[0].reason, Shortfall::kCommentSharesFile);
  EXPECT_EQ(result.differences.size(), 1u) << ::testing::PrintToString(result.differences);
}

TEST_F(MigrationCheckTest, TellsAFolderThatCannotBeReadFromDamage) {
  EXPECT_FALSE(Check(dir_ / "data\\none", {}).readable);
}

}  // namespace
