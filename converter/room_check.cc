#include "converter/room_check.h"

#include <optional>
#include <string>

#include "albumstore/album_file.h"
#include "albumstore/comment_file.h"
#include "platform/env.h"
#include "runtime/file_utils.h"
#include "runtime/messages.h"
#include "runtime/quantities.h"
#include "runtime/settings.h"
#include "runtime/text_functions.h"

namespace QV {
namespace {

// A volume allocates whole clusters to each file and folder; when the system cannot tell their
// size, the common one of Windows' volumes.
constexpr uint64_t kCommonAllocationUnit = 4096;
// What each file and folder takes besides its clusters: an NTFS file record; FAT's and exFAT's
// entries are smaller and live in their folder's clusters.
constexpr uint64_t kPerEntry = 1024;
// The five folders of an album: its own, DCIM, the pictures' folder, srcimg and thumbnale.
constexpr uint64_t kFoldersPerAlbum = 5;
// An album's line in the album list at most: its section, its escaped title (each byte may
// become two), its number in the list.
constexpr uint64_t kAlbumListLineFixed = 32;
// The category file's replacement beside it, the record of the unfinished category and the
// file system's own bookkeeping.
constexpr uint64_t kPerRun = 1024 * 1024;

constexpr const char* kShortKey = "ERR_DSTNOROOM";
// A settings file without the key says what the failed copy says: free some disk space.
constexpr const char* kFallbackKey = "ERR_MAINCOPY";

// A picture's length from its folder's listing; a name the listing does not hold is asked of the
// file itself.
uint64_t PictureLength(const PictureEntry& picture, FolderListings& listings) {
  if (std::optional<PictureFacts> facts = listings.FactsOf(picture.sourcePath.TextOrEmpty())) {
    return facts->size;
  }
  int32_t length = 0;
  return FileLength(picture.sourcePath.TextOrEmpty(), length) ? static_cast<uint64_t>(length) : 0;
}

// The folder itself when it exists, else the nearest one above it that does.
std::optional<std::string> ExistingFolder(const char* folder) {
  platform::Env& env = platform::env();
  for (QV_String at = StripTrailingChar(folder, '\\'); !at.IsAbsent() && at.Length() > 0;) {
    auto attributes = env.GetAttributes(at.Text());
    if (attributes && attributes->folder) return std::string(at.Text()) + "\\";
    QV_String parent = StripTrailingChar(ParentPath(at.Text()).TextOrEmpty(), '\\');
    if (parent.Length() >= at.Length()) break;
    at = parent;
  }
  return std::nullopt;
}

QV_String ShortOfRoomText(const char* dataFolder, uint64_t needed, uint64_t free) {
  QV_String pattern = ReadSetting("MESSAGE", kShortKey);
  if (pattern.IsAbsent()) return MessageText(kFallbackKey, kFallbackKey);
  std::string neededText = SizeInUnits(needed), freeText = SizeInUnits(free);
  QV_String drive = DriveOf(dataFolder);
  return FormatTemplate(pattern, {drive.TextOrEmpty(), neededText.c_str(), freeText.c_str()});
}

// What the run's files and folders take of a volume that allocates in units of this many bytes.
uint64_t RoomOnVolume(const RoomNeeded& room, uint64_t unit) {
  uint64_t total = kPerRun + room.folders * (unit + kPerEntry);
  for (uint64_t length : room.fileLengths) total += (length + unit - 1) / unit * unit + kPerEntry;
  return total;
}

}  // namespace

RoomNeeded RoomNeededFor(const AlbumTable& table, FolderListings& listings) {
  RoomNeeded room;
  room.folders = 1;  // the category's
  uint64_t albumList = 0;
  for (const AlbumEntry& album : table) {
    room.folders += kFoldersPerAlbum;
    uint64_t title = static_cast<uint64_t>(album.title.Length());
    room.fileLengths.push_back(kAlbumFileFixedSize + title + 1);
    albumList += kAlbumListLineFixed + 2 * title;
    for (const PictureEntry& picture : album.pictures) {
      uint64_t length = PictureLength(picture, listings);
      room.pictures += length;
      room.fileLengths.push_back(length);
      // Each byte of the comment is at most one 16-bit unit of the comment file.
      if (!picture.comment.IsAbsent()) {
        uint64_t comment = static_cast<uint64_t>(picture.comment.Length());
        room.fileLengths.push_back(kCommentFileFixedSize + 2 * comment);
      }
    }
  }
  room.fileLengths.push_back(albumList);
  return room;
}

std::optional<uint64_t> FreeSpaceFor(const char* dataFolder) {
  std::optional<std::string> folder = ExistingFolder(dataFolder);
  if (!folder) return std::nullopt;
  return platform::env().FreeSpace(*folder);
}

QV_String ShortOfRoom(const RoomNeeded& room, const char* dataFolder) {
  std::optional<std::string> folder = ExistingFolder(dataFolder);
  if (!folder) return QV_String();
  std::optional<uint64_t> free = platform::env().FreeSpace(*folder);
  if (!free) return QV_String();
  uint64_t unit = platform::env().AllocationUnit(*folder).value_or(kCommonAllocationUnit);
  uint64_t needed = RoomOnVolume(room, unit);
  if (needed <= *free) return QV_String();
  return ShortOfRoomText(dataFolder, needed, *free);
}

}  // namespace QV
