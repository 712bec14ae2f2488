// The albums that a migration of some photo-box files must make, worked out from the photo boxes
// alone by the rules the extraction and the converter follow: which pictures give a list line,
// which comment each picture gets back from the work area, and how pictures are grouped into
// albums by their folder. A migration can then be checked against it file by file.
#ifndef TOOLS_MIGRATION_CHECK_EXPECTED_ALBUMS_H_
#define TOOLS_MIGRATION_CHECK_EXPECTED_ALBUMS_H_

#include <optional>
#include <string>
#include <vector>

namespace migration_check {

struct ExpectedPicture {
  std::string sourcePath;              // the picture in its photo box
  std::string fileName;                // the name of its copy
  std::optional<std::string> comment;  // what the converter reads back for it, if anything
};

struct ExpectedAlbum {
  std::string title;         // the name of the source folder
  std::string sourceFolder;  // with a trailing backslash
  std::vector<ExpectedPicture> pictures;
};

struct ExpectedMigration {
  std::vector<ExpectedAlbum> albums;  // in the order their folders first appear
  std::string unreadable;             // the first photo-box file that cannot be opened, if any
};

// The photo-box files in the order the migration processed them. The order decides only the
// albums' numbers and which of two texts for one picture wins, never which pictures migrate.
ExpectedMigration ExpectAlbums(const std::vector<std::string>& photoBoxFiles);

}  // namespace migration_check

#endif  // TOOLS_MIGRATION_CHECK_EXPECTED_ALBUMS_H_
