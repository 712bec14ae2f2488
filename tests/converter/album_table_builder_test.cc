#include "converter/album_table_builder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/scratch_folder.h"
#include "tests/support/show_text.h"

namespace {

using QV::AlbumTableBuilder;
using QV::QV_String;
using testing_support::MakeFolders;
using testing_support::ScratchFolder;
using testing_support::Show;

// The table in one line per picture: "album title|source folder|file name|comment".
std::vector<std::string> Describe(const AlbumTable& table) {
  std::vector<std::string> rows;
  for (const AlbumEntry& album : table) {
    for (const PictureEntry& picture : album.pictures) {
      EXPECT_EQ(Show(picture.sourcePath), Show(album.sourceFolder) + Show(picture.fileName));
      rows.push_back(Show(album.title) + "|" + Show(album.sourceFolder) + "|" +
                     Show(picture.fileName) + "|" + Show(picture.comment));
    }
  }
  return rows;
}

TEST(AlbumTableBuilder, LineRules) {
  ScratchFolder dir;
  const std::string box = dir / "Box";
  // "ソ" (83 5C) ends the folder name with a trail byte 0x5C, which is no separator.
  const std::string kanji = dir / "\x83\x5c";
  MakeFolders(kanji);

  struct Case {
    std::string line;
    std::string row;  // "" when the line is skipped
  };
  const Case cases[] = {
      {"0," + box + "\\flag0.jpg", "Box|" + box + "\\|flag0.jpg|<absent>"},
      // The comment carried in the line, escaped.
      {"2," + box + "\\with.jpg\tcarried\\r\\n\x83\x5C\x5C\\t",
       "Box|" + box + "\\|with.jpg|carried\r\n\x83\x5C\t"},
      {"2," + box + "\\with.jpg\t", "Box|" + box + "\\|with.jpg|"},
      {"2," + box + "\\with.jpg", ""},
      {"2," + box + "\\with.jpg\tan escape \\q never written", ""},
      {"0," + kanji + "\\k.jpg", "\x83\x5c|" + kanji + "\\|k.jpg|<absent>"},
      {"0,C:\\A,B\\p,q.jpg", "A,B|C:\\A,B\\|p,q.jpg|<absent>"},
      // A picture in a drive's root: its album is titled with the drive.
      {"0,C:\\root.jpg", "C:|C:\\|root.jpg|<absent>"},
      {"0,d:/root.jpg", "d:|d:\\|root.jpg|<absent>"},
      {"0,\\root.jpg", ""},
      {"0,Box\\p.jpg", ""},
      {"0,1:\\p.jpg", ""},
      // A slash separates as a backslash does.
      {"0," + dir / "Box/with.jpg", "Box|" + box + "\\|with.jpg|<absent>"},
      {"0,C:\\Box\\sub/x.jpg", "sub|C:\\Box\\sub\\|x.jpg|<absent>"},
      {"2,C:/Box/sub/x.jpg\ta/b", "sub|C:\\Box\\sub\\|x.jpg|a/b"},  // not in the comment
      {"0,C:/\x83\x5c/p.jpg", "\x83\x5c|C:\\\x83\x5c\\|p.jpg|<absent>"},
      {"0,C:\\Box/", ""},
      {"0,C:\\Box\\", ""},
      {"0,C:\\Photos\\Box\\", ""},
      {"0,C:\\Photos\\\x83\x5c", "Photos|C:\\Photos\\|\x83\x5c|<absent>"},
      {"0,C:\\Box\\\\p.jpg", ""},
      {"0,", ""},
      {",C:\\Box\\p.jpg", ""},
      {"no comma", ""},
      {"", ""},
  };
  for (const Case& c : cases) {
    AlbumTableBuilder builder;
    EXPECT_EQ(builder.AddLine(c.line), !c.row.empty()) << c.line;
    std::vector<std::string> expected;
    if (!c.row.empty()) expected.push_back(c.row);
    EXPECT_EQ(Describe(builder.Build()), expected) << c.line;
  }
}

// A line whose comment does not come back whole, or whose flag no list file of this program
// holds, is a comment lost: the run must not go on as though everything had been read.
TEST(AlbumTableBuilder, ACommentThatCannotBeReadIsNoticed) {
  for (const char* line : {"1,C:\\Box\\p.jpg", "01,C:\\Box\\p.jpg", "2,C:\\Box\\p.jpg",
                           "2,C:\\Box\\p.jpg\tbad \\q escape"}) {
    AlbumTableBuilder builder;
    EXPECT_FALSE(builder.AddLine(line)) << line;
    EXPECT_FALSE(builder.AllCommentsRead()) << line;
  }
  AlbumTableBuilder builder;
  EXPECT_TRUE(builder.AddLine("2,C:\\Box\\p.jpg\tfine"));
  EXPECT_TRUE(builder.AllCommentsRead());
}

// A comment cut in the middle of a character ends in a lone lead byte: the line's CR is no trail
// byte of it, and the next line is a picture of its own.
TEST(AlbumTableBuilder, ACommentEndingInALoneLeadByteKeepsItAndTheLineEnd) {
  bool allCommentsRead = false;
  AlbumTable table =
      QV::BuildAlbumTable("2,C:\\Box\\a.jpg\tcut \x82\r\n0,C:\\Box\\b.jpg\r\n", &allCommentsRead);
  EXPECT_TRUE(allCommentsRead);
  EXPECT_EQ(Describe(table), (std::vector<std::string>{"Box|C:\\Box\\|a.jpg|cut \x82",
                                                       "Box|C:\\Box\\|b.jpg|<absent>"}));
}

// The lines of one picture (two photo boxes, a photo box and a copy of its file, one record twice)
// name one file, in any letter case and with either separator, as Windows takes names: it is in
// the table once, where its first line put it, with the last comment carried. A line without a
// comment, or with an empty one, takes nothing from another's.
TEST(AlbumTableBuilder, OnePictureOfManyLinesIsOneEntryWithTheLastComment) {
  AlbumTableBuilder builder;
  for (const char* line :
       {"2,C:\\Box\\a.jpg\tfirst", "0,C:\\Box\\b.jpg", "0,C:\\Box\\a.jpg", "2,C:\\BOX\\A.JPG\tcase",
        "2,C:/Box/a.jpg\tlast", "2,C:\\Box\\a.jpg\t", "2,C:\\Box\\b.jpg\t"}) {
    EXPECT_TRUE(builder.AddLine(line)) << line;
  }
  EXPECT_EQ(Describe(builder.Build()),
            (std::vector<std::string>{"Box|C:\\Box\\|a.jpg|last", "Box|C:\\Box\\|b.jpg|<absent>"}));
}

// However many lines name one picture, each costs the same: a comment is given to the one entry,
// not to every earlier line of the picture. (bench/album_table_bench measures it.)
TEST(AlbumTableBuilder, ThirtyTwoThousandLinesOfOnePictureAreOneEntry) {
  constexpr int kLines = 32000;
  AlbumTableBuilder builder;
  for (int i = 0; i < kLines; ++i) {
    builder.AddLine("2,C:\\Box\\a.jpg\tcomment " + std::to_string(i));
  }
  AlbumTable table = builder.Build();
  ASSERT_EQ(table.Count(), 1);
  ASSERT_EQ(table[0].pictures.Count(), 1);
  EXPECT_EQ(Show(table[0].pictures[0].comment), "comment " + std::to_string(kLines - 1));
}

TEST(AlbumTableBuilder, GroupsByFolderInOrderOfFirstAppearance) {
  AlbumTableBuilder builder;
  for (const char* line : {"0,C:\\B\\1.jpg", "0,C:\\A\\2.jpg", "0,C:\\B\\3.jpg", "0,C:\\b\\4.jpg",
                           "0,D:\\X\\A\\5.jpg"}) {
    builder.AddLine(line);
  }
  EXPECT_EQ(Describe(builder.Build()),
            (std::vector<std::string>{"B|C:\\B\\|1.jpg|<absent>", "B|C:\\B\\|3.jpg|<absent>",
                                      "A|C:\\A\\|2.jpg|<absent>", "b|C:\\b\\|4.jpg|<absent>",
                                      "A|D:\\X\\A\\|5.jpg|<absent>"}))
      << "letter case counts; equal names in other folders are other albums";
}

// Every folder's pictures are spread over the whole list, as when photo boxes share folders.
// (How the grouping scales is measured by bench/album_table_bench.)
TEST(AlbumTableBuilder, InterleavedFoldersKeepTheirOrderAndExactRoom) {
  constexpr int kFolders = 2000, kPicturesPerFolder = 5;
  AlbumTableBuilder builder;
  for (int p = 0; p < kPicturesPerFolder; ++p) {
    for (int f = 0; f < kFolders; ++f) {
      char line[64];
      std::snprintf(line, sizeof line, "0,C:\\Photos\\F%05d\\P%02d.jpg", f, p);
      builder.AddLine(line);
    }
  }
  AlbumTable table = builder.Build();
  ASSERT_EQ(table.Count(), kFolders);
  for (int f = 0; f < kFolders; f += 199) {
    char title[16];
    std::snprintf(title, sizeof title, "F%05d", f);
    EXPECT_EQ(Show(table[f].title), title);
    ASSERT_EQ(table[f].pictures.Count(), kPicturesPerFolder);
    EXPECT_EQ(Show(table[f].pictures[kPicturesPerFolder - 1].fileName), "P04.jpg");
    // A list that grew a thousand at a time would hold room for 1,001 pictures in every album.
    EXPECT_EQ(table[f].pictures.Capacity(), kPicturesPerFolder);
  }
}

}  // namespace
