// What the photo boxes hold, read from them alone: where each picture belongs, which comment it
// has, and which records name no picture, whatever the migration's own rules make of them.
#include "extraction/collection_contents.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/env.h"
#include "tests/extraction/photo_box_files.h"
#include "tests/support/scratch_folder.h"

namespace {

using extraction::CollectionContents;
using extraction::ReadCollectionContents;
using extraction::Shortfall;
using testing_support::MakeFolders;
using testing_support::PictureSlot;
using testing_support::ScratchFolder;
using testing_support::WritePhotoBox;
using testing_support::WritePicture;

// One picture as a line: "<album title>|<album folder>|<file name>|<comment>", then for each
// comment of another record that cannot arrive "|<text> (<path as that record names it>)", with
// the scratch folder's path cut off the paths, so that a table can list what it expects.
std::vector<std::string> PictureLines(const CollectionContents& contents, const std::string& root) {
  // Searching backwards from position 0 can match only at the start, so this asks whether the path
  // begins with the root. The root has to end with its separator, or the cut paths would start
  // with one. A path outside the root stays whole and so stands out in a failure; an empty root
  // cuts nothing.
  auto below = [&](const std::string& path) {
    return path.rfind(root, 0) == 0 ? path.substr(root.size()) : path;
  };
  std::vector<std::string> lines;
  // Albums and pictures are taken in the order the contents hold them, and the callers compare
  // whole vectors, so their tables fix that order too.
  for (const auto& album : contents.albums) {
    for (const auto& picture : album.pictures) {
      // Checked for each picture here, so the lines need not repeat the path: the album's folder
      // ends with its separator and the two parts join without another.
      EXPECT_EQ(picture.path, album.folder + picture.fileName);
      // The last bar stays when there is no comment, as in "Box|Box\|q.jpg|"; an absent comment
      // and an empty one therefore look alike in these lines.
      std::string line =
          album.title + "|" + below(album.folder) + "|" + picture.fileName + "|" + picture.comment;
      // A comment that lost to another is added behind the one carried: "later" carried and
      // "first" lost give "|later|first (Box\p.jpg)".
      for (const auto& other : picture.otherComments) {
        line += "|" + other.text + " (" + below(other.path) + ")";
      }
      lines.push_back(line);
    }
  }
  return lines;
}

// "<record name>: <reason>" for each record that names no picture, in box and slot order.
std::vector<std::string> NoPictureLines(const CollectionContents& contents) {
  std::vector<std::string> lines;
  for (const auto& box : contents.photoBoxes) {
    for (const auto& record : box.records) {
      // Set only where a record names no picture, so it must be tested before the reason is read
      // from it.
      if (record.noPicture) {
        // The tables hold the reason in words, so a change to the wording of ShortfallText has to
        // be made in them as well.
        lines.push_back(record.name + ": " + extraction::ShortfallText(*record.noPicture));
      }
    }
  }
  return lines;
}

// Each case lays its pictures and photo boxes in a folder of its own, reads the boxes back and
// compares two lists: the pictures placed in albums and the records that name none.
TEST(CollectionContents, PlacesEachPictureInTheAlbumOfItsFolder) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, testing_support::PhotoBoxSlots>> boxes;  // laid
    std::vector<std::string> pictures;                                          // laid
    // Kept apart from the boxes laid, because the order decides whose comment a picture carries,
    // and because a path may be given here in another spelling than the one it was written under.
    std::vector<std::string> given;  // the photo boxes as the migration lists them
    std::vector<std::string> expected;
    // Only records that count as a shortfall: in the fourth case "PLMFiles" appears neither here
    // nor among the pictures, though its file is laid.
    std::vector<std::string> noPicture;
  };
  const std::vector<Case> cases = {
      {"a plain name, with and without comment",
       {{"Box\\a.xpb", {PictureSlot{"p.jpg", "sea"}, PictureSlot{"q.jpg", std::nullopt}}}},
       {"Box\\p.jpg", "Box\\q.jpg"},
       {"Box\\a.xpb"},
       {"Box|Box\\|p.jpg|sea", "Box|Box\\|q.jpg|"},
       {}},
      {"a slash separates folders as a backslash does",
       {{"Box\\a.xpb", {PictureSlot{"sub/x.jpg", "one"}, PictureSlot{"sub\\y.jpg", "two"}}}},
       {"Box\\sub\\x.jpg", "Box\\sub\\y.jpg"},
       {"Box\\a.xpb"},
       {"sub|Box\\sub\\|x.jpg|one", "sub|Box\\sub\\|y.jpg|two"},
       {}},
      {"a name that is a file of its own folder after all",
       {{"Box\\a.xpb", {PictureSlot{"./p.jpg", "dot"}, PictureSlot{"sub\\..x.jpg", "dots"}}}},
       {"Box\\p.jpg", "Box\\sub\\..x.jpg"},
       {"Box\\a.xpb"},
       {"Box|Box\\|p.jpg|dot", "sub|Box\\sub\\|..x.jpg|dots"},
       {}},
      {"records that name no picture",
       {{"Box\\a.xpb",
         {PictureSlot{"gone.jpg", "lost"}, PictureSlot{"..\\p.jpg", "up"},
          PictureSlot{"\\p.jpg", "rooted"}, PictureSlot{"C:p.jpg", "drive"},
          PictureSlot{"NUL.jpg", "device"}, PictureSlot{"sub", "a folder"},
          PictureSlot{"PLMFiles", "the file list"}}}},
       {"p.jpg", "Box\\sub\\x.jpg", "Box\\PLMFiles"},
       {"Box\\a.xpb"},
       {},
       {"gone.jpg: picture file missing", "..\\p.jpg: unsafe name refused",
        "\\p.jpg: unsafe name refused", "C:p.jpg: unsafe name refused",
        "NUL.jpg: unsafe name refused", "sub: picture file missing"}},
      {"two photo boxes of one folder: the later comment counts, an absent one changes nothing",
       {{"Box\\a.xpb", {PictureSlot{"p.jpg", "first"}, PictureSlot{"q.jpg", "kept"}}},
        {"Box\\b.xpb", {PictureSlot{"p.jpg", "later"}, PictureSlot{"q.jpg", std::nullopt}}}},
       {"Box\\p.jpg", "Box\\q.jpg"},
       {"Box\\a.xpb", "Box\\b.xpb"},
       {"Box|Box\\|p.jpg|later|first (Box\\p.jpg)", "Box|Box\\|q.jpg|kept"},
       {}},
      {"the same in the other order",
       {{"Box\\a.xpb", {PictureSlot{"p.jpg", "first"}, PictureSlot{"q.jpg", "kept"}}},
        {"Box\\b.xpb", {PictureSlot{"p.jpg", "later"}, PictureSlot{"q.jpg", std::nullopt}}}},
       {"Box\\p.jpg", "Box\\q.jpg"},
       {"Box\\b.xpb", "Box\\a.xpb"},
       {"Box|Box\\|p.jpg|first|later (Box\\p.jpg)", "Box|Box\\|q.jpg|kept"},
       {}},
      {"one record again and again: a comment like the one carried loses nothing, another is "
       "lost once, an empty one is none",
       {{"Box\\a.xpb",
         {PictureSlot{"p.jpg", "same"}, PictureSlot{"p.jpg", "other"},
          PictureSlot{"p.jpg", "other"}, PictureSlot{"p.jpg", "same"},
          PictureSlot{"p.jpg", std::string(1, '\0')}}}},
       {"Box\\p.jpg"},
       {"Box\\a.xpb"},
       {"Box|Box\\|p.jpg|same|other (Box\\p.jpg)"},
       {}},
      {"one picture named from its own folder and from the one above",
       {{"Box\\a.xpb", {PictureSlot{"sub\\x.jpg", "from above"}}},
        {"Box\\sub\\b.xpb", {PictureSlot{"x.jpg", "its own"}}}},
       {"Box\\sub\\x.jpg"},
       {"Box\\a.xpb", "Box\\sub\\b.xpb"},
       {"sub|Box\\sub\\|x.jpg|its own|from above (Box\\sub\\x.jpg)"},
       {}},
      {"one folder spelled three ways is one album",
       {{"Box\\a.xpb", {PictureSlot{"p.jpg", "a"}}},
        {"Box\\b.xpb", {PictureSlot{"q.jpg", "b"}}},
        {"Box\\c.xpb", {PictureSlot{"r.jpg", "c"}}}},
       {"Box\\p.jpg", "Box\\q.jpg", "Box\\r.jpg"},
       {"Box\\a.xpb", "Box/b.xpb", "Box\\\\c.xpb"},
       {"Box|Box\\|p.jpg|a", "Box|Box\\|q.jpg|b", "Box|Box\\|r.jpg|c"},
       {}},
  };
  for (const Case& c : cases) {
    // Made anew for each case, since most of them use the same names, such as Box\p.jpg, and would
    // otherwise find each other's files.
    ScratchFolder dir;
    for (const auto& picture : c.pictures) {
      // Keeps everything up to the last backslash: "Box\sub\x.jpg" gives "Box\sub\". A name
      // without a backslash, such as "p.jpg", gives an empty string, because npos + 1 wraps round
      // to 0, and so the scratch folder itself.
      MakeFolders(dir / picture.substr(0, picture.rfind('\\') + 1));
      WritePicture(dir / picture);
    }
    // All photo boxes of the table lie in Box or Box\sub, so both must exist before the boxes are
    // written. Where sub stays empty, the expected lines also show that a folder without recorded
    // pictures makes no album.
    MakeFolders(dir / "Box\\sub");
    for (const auto& [path, slots] : c.boxes) WritePhotoBox(dir / path, slots);
    std::vector<std::string> given;
    for (const auto& path : c.given) given.push_back(dir / path);
    CollectionContents contents = ReadCollectionContents(given);
    EXPECT_EQ(PictureLines(contents, dir.path()), c.expected) << c.what;
    EXPECT_EQ(NoPictureLines(contents), c.noPicture) << c.what;
    // One entry for each path given, whatever became of its records. As an ASSERT it ends the
    // whole test, so later cases are not run after a failure here.
    ASSERT_EQ(contents.photoBoxes.size(), c.given.size()) << c.what;
    for (const auto& box : contents.photoBoxes) {
      EXPECT_TRUE(box.opened) << c.what;
      // The path is reported with single backslashes however it was given; the last case, with
      // "Box/b.xpb" and a doubled separator, puts this to the test.
      EXPECT_EQ(box.path.find('/'), std::string::npos) << c.what << ": " << box.path;
      EXPECT_EQ(box.path.find("\\\\"), std::string::npos) << c.what << ": " << box.path;
    }
  }
}

// The good box stands between a damaged one and one that does not exist, so a failure to open must
// neither end the reading nor shift the entries.
TEST(CollectionContents, ReadsEveryPhotoBoxThatOpensAndNamesTheOneThatDoesNot) {
  ScratchFolder dir;
  WritePicture(dir / "p.jpg");
  WritePhotoBox(dir / "a.xpb", {PictureSlot{"p.jpg", "kept"}});
  testing_support::WriteFileBytes(dir / "broken.xpb", "damaged");
  CollectionContents contents =
      ReadCollectionContents({dir / "broken.xpb", dir / "a.xpb", dir / "none.xpb"});
  // The sizes are asserted before the elements are used, since an index past the end of a vector
  // is undefined behaviour.
  ASSERT_EQ(contents.photoBoxes.size(), 3u);
  EXPECT_FALSE(contents.photoBoxes[0].opened);
  EXPECT_TRUE(contents.photoBoxes[1].opened);
  EXPECT_FALSE(contents.photoBoxes[2].opened);
  ASSERT_EQ(contents.albums.size(), 1u);
  ASSERT_EQ(contents.albums[0].pictures.size(), 1u);
  const extraction::HeldPicture& picture = contents.albums[0].pictures[0];
  EXPECT_EQ(picture.path, dir / "p.jpg");
  EXPECT_EQ(picture.comment, "kept");
  // The carried comment keeps its origin: the photo box it was read from and, below, the name its
  // record gives the picture.
  EXPECT_EQ(picture.commentPhotoBox, dir / "a.xpb");
  EXPECT_EQ(picture.commentRecord, "p.jpg");
}

#ifndef _WIN32
// Wine offers no second drive whose root a test may write to; the host maps every drive.
TEST(CollectionContents, APictureInADriveRootHasAnAlbumTitledWithTheDrive) {
  testing_support::MakeFolders("D:\\");
  WritePicture("D:\\pic.jpg");
  WritePhotoBox("D:\\box.xpb", {PictureSlot{"pic.jpg", "root"}});
  CollectionContents contents = ReadCollectionContents({"D:\\box.xpb"});
  // These files lie outside any scratch folder, so the test removes them itself, before the check.
  // The contents are already in memory and no longer need them.
  platform::env().RemoveFile("D:\\box.xpb");
  platform::env().RemoveFile("D:\\pic.jpg");
  // With an empty root the paths stay whole, so the line shows the folder as the drive's root and
  // the title as the drive without its backslash.
  EXPECT_EQ(PictureLines(contents, ""), std::vector<std::string>{"D:|D:\\|pic.jpg|root"});
}
#endif

}  // namespace
