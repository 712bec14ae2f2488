// Checks a migrated category folder against the albums its photo boxes must give: every picture
// copied byte for byte into the album of its folder, every comment in its comment file, every
// album named with its title in the album list file, and nothing else there. Each difference
// becomes one line that names the file, so that a user or support can see what was lost.
#ifndef TOOLS_MIGRATION_CHECK_MIGRATION_CHECK_H_
#define TOOLS_MIGRATION_CHECK_MIGRATION_CHECK_H_

#include <cstdint>
#include <string>
#include <vector>

#include "tools/migration_check/expected_albums.h"

namespace migration_check {

// The album list file's name as the shipped settings give it.
inline constexpr char kDefaultAlbumListName[] = "Album.ini";

struct CheckResult {
  bool readable = true;                  // false: the category folder cannot be read
  std::vector<std::string> differences;  // one line each
  // What was found as it should be, and what should be there.
  int albums = 0, pictures = 0, comments = 0;
  int expectedAlbums = 0, expectedPictures = 0, expectedComments = 0;
  int64_t bytes = 0;  // of the pictures found intact
};

// categoryFolder with or without a trailing backslash.
CheckResult CheckMigration(const std::string& categoryFolder,
                           const std::vector<ExpectedAlbum>& albums,
                           const std::string& albumListName = kDefaultAlbumListName);

}  // namespace migration_check

#endif  // TOOLS_MIGRATION_CHECK_MIGRATION_CHECK_H_
