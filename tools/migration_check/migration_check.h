// Checks a migrated category folder against what its photo boxes hold: every picture that exists
// copied byte for byte into the album of its folder, every comment of such a picture in its
// comment file, every album named with its title in the album list file, and nothing else
// there. What the photo boxes hold is read from them alone, never by the migration's own rules,
// so a picture or comment that a rule of the migration drops is a loss like any other; where a
// known rule explains it, the loss names that rule as its reason. Each difference becomes one
// line that names the file, so that a user or support can see what was lost.
#ifndef TOOLS_MIGRATION_CHECK_MIGRATION_CHECK_H_
#define TOOLS_MIGRATION_CHECK_MIGRATION_CHECK_H_

#include <cstdint>
#include <string>
#include <vector>

#include "extraction/collection_contents.h"
#include "extraction/shortfall.h"

namespace migration_check {

// The album list file's name as the shipped settings give it.
inline constexpr char kDefaultAlbumListName[] = "Album.ini";

// A picture, or the comment of a picture, that is not in the category folder as it was.
struct Loss {
  bool comment = false;  // the picture's comment, else the picture itself
  std::string picture;   // the picture's full path in its photo box
  extraction::Shortfall reason = extraction::Shortfall::kPictureNotCopied;
  std::string where;   // the file that should hold it; empty when its album is missing
  std::string detail;  // what is wrong with a damaged comment file
};

// "lost comment: C:\Box\IMG_0001.JPG: comment missing (C:\...\a00000\IMG_0001.fzt)".
std::string LossLine(const Loss& loss);

struct CheckResult {
  bool readable = true;                  // false: the category folder cannot be read
  std::vector<std::string> differences;  // one line each, the losses among them
  std::vector<Loss> losses;
  // What was found as it should be, and what should be there.
  int albums = 0, pictures = 0, comments = 0;
  int expectedAlbums = 0, expectedPictures = 0, expectedComments = 0;
  int64_t bytes = 0;  // of the pictures found intact
};

// categoryFolder with or without a trailing backslash; albums as ReadCollectionContents gives
// them, in the order the migration numbered them.
CheckResult CheckMigration(const std::string& categoryFolder,
                           const std::vector<extraction::HeldAlbum>& albums,
                           const std::string& albumListName = kDefaultAlbumListName);

}  // namespace migration_check

#endif  // TOOLS_MIGRATION_CHECK_MIGRATION_CHECK_H_
