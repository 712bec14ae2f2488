// Builds the album table from the lines of the list file that the extraction leaves: one album
// per source folder, in the order the folders first appear, each with its pictures in list order
// and the comments their lines carry.
#ifndef CONVERTER_ALBUM_TABLE_BUILDER_H_
#define CONVERTER_ALBUM_TABLE_BUILDER_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "albumstore/album_table.h"
#include "runtime/qv_string.h"

namespace QV {

class AlbumTableBuilder {
 public:
  // Takes one line of the list file, without its end (include/list_file.h); a slash in the path
  // separates as a backslash does. A line whose path has no file name, no folder name or no
  // drive or root before them is skipped without a word; a picture in a drive's root takes the
  // drive ("D:") for its folder name. A line whose comment cannot be read is skipped and counts
  // against AllCommentsRead. Several records may name one picture (two photo boxes, two
  // photo-box files of one folder, or one twice), each with a line, its path in any letter case
  // as Windows takes names: the picture is one file, so it is in the table once, where its
  // first line puts it, with the last comment its lines carry. An empty comment is none and
  // takes nothing from another line's. False when the line was skipped.
  bool AddLine(std::string_view line);

  // The table of the lines taken so far. Each picture list holds exactly its pictures: a list
  // that grew a thousand pictures at a time would keep room for a thousand in every album.
  AlbumTable Build() const;
  // False when a line's comment could not be read: a picture of the table then lacks it.
  bool AllCommentsRead() const { return !unreadableComments_; }

 private:
  struct Album {
    QV_String title;
    QV_String sourceFolder;
    std::vector<PictureEntry> pictures;
  };

  // The title of the album of a folder of that name.
  static QV_String TitleOfFolder(const QV_String& folderName);
  // The place in albums_ of the folder's album, made when it is new.
  size_t AlbumFor(const QV_String& folder, const QV_String& title);

  std::vector<Album> albums_;  // in the order their folders first appear
  // Source folder (compared byte for byte, letter case counts) to its place in albums_: grouping
  // stays linear however many folders there are.
  std::unordered_map<std::string, size_t> albumOfFolder_;
  // Picture (by PictureKey) to its album and its place there: finding the picture of a line
  // costs the same however many lines name it.
  std::unordered_map<std::string, std::pair<size_t, size_t>> pictureAt_;
  bool unreadableComments_ = false;
};

// What tells the pictures of the list apart: the path, a slash taken for a backslash, without
// regard to letter case, as Windows compares file names.
std::string PictureKey(std::string_view picturePath);

// The album table of a whole list file's text, each of its lines taken by AddLine.
// *allCommentsRead, when given, tells whether every comment was read.
AlbumTable BuildAlbumTable(std::string_view listText, bool* allCommentsRead = nullptr);

}  // namespace QV

#endif  // CONVERTER_ALBUM_TABLE_BUILDER_H_
