// The album table: what the conversion driver gathers from the list file and the album
// conversion turns into album folders. One AlbumEntry per source folder, in the order the
// folders first appear; each with its pictures in list order. All text is code page 932.
#ifndef ALBUMSTORE_ALBUM_TABLE_H_
#define ALBUMSTORE_ALBUM_TABLE_H_

#include <cstdint>

#include "runtime/qv_array.h"
#include "runtime/qv_string.h"

struct PictureEntry {
  QV::QV_String sourcePath;  // full path of the source picture
  QV::QV_String fileName;    // its last component
  QV::QV_String comment;     // the whole comment text; absent when the picture has none
};

struct AlbumEntry {
  static constexpr int32_t kPictureCapacity = 1000;
  static constexpr int32_t kPictureGrowBy = 1000;

  QV::QV_String title;         // the source folder's name; never empty
  QV::QV_String sourceFolder;  // with a trailing backslash; the key pictures are grouped by
  QV::QV_Array<PictureEntry> pictures{kPictureCapacity, kPictureGrowBy};
};

// Copying an AlbumTable copies every entry, picture and text: a copy shares nothing.
using AlbumTable = QV::QV_Array<AlbumEntry>;
inline constexpr int32_t kAlbumTableCapacity = 100;
inline constexpr int32_t kAlbumTableGrowBy = 100;

#endif  // ALBUMSTORE_ALBUM_TABLE_H_
