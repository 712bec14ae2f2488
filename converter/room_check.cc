#include "converter/room_check.h"

#include <cstdio>
#include <optional>
#include <string>
#include <unordered_map>

#include "platform/env.h"
#include "runtime/file_utils.h"
#include "runtime/messages.h"
#include "runtime/settings.h"
#include "runtime/text_functions.h"

namespace QV {
namespace {

// What a file takes beyond its bytes (the last cluster, its entry), and what an album takes
// besides its pictures: five folders, the album file and its line in the album list.
constexpr uint64_t kPerFile = 4096;
constexpr uint64_t kPerAlbum = 64 * 1024;
constexpr uint64_t kPerComment = 64 + kPerFile;  // the comment file's header, and its rounding
constexpr uint64_t kPerRun = 1024 * 1024;        // the category folder and its album list

constexpr const char* kShortKey = "ERR_DSTNOROOM";
// A settings file without the key says what the failed copy says: free some disk space.
constexpr const char* kFallbackKey = "ERR_MAINCOPY";

// The lengths of the files of one folder, by their names in upper case: one listing gives them
// all, where a look-up per picture would cost one request of the file system each.
std::unordered_map<std::string, uint64_t> FileLengths(const QV_String& folder) {
  platform::Env& env = platform::env();
  std::unordered_map<std::string, uint64_t> lengths;
  std::string pattern = std::string(folder.TextOrEmpty()) + "*.*";
  if (auto entries = env.ListEntries(pattern)) {
    for (const platform::DirEntry& entry : *entries) {
      if (!entry.attributes.folder) lengths[env.ToUpper(entry.name)] = entry.size;
    }
  }
  return lengths;
}

uint64_t PictureLength(const PictureEntry& picture,
                       const std::unordered_map<std::string, uint64_t>& lengths) {
  auto found = lengths.find(platform::env().ToUpper(picture.fileName.TextOrEmpty()));
  if (found != lengths.end()) return found->second;
  int32_t length = 0;  // not in the listing: asked of the file itself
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

// "1.5 GB", "820 MB", "12 KB": as the user's disk properties show sizes.
std::string InUnits(uint64_t bytes) {
  const char* units[] = {"KB", "MB", "GB", "TB"};
  double value = static_cast<double>(bytes) / 1024;
  int unit = 0;
  while (value >= 1024 && unit < 3) {
    value /= 1024;
    ++unit;
  }
  char text[32];
  std::snprintf(text, sizeof text, value < 10 ? "%.1f %s" : "%.0f %s", value, units[unit]);
  return text;
}

QV_String ShortOfRoomText(uint64_t needed, uint64_t free) {
  QV_String pattern = ReadSetting("MESSAGE", kShortKey);
  if (pattern.IsAbsent()) return MessageText(kFallbackKey, kFallbackKey);
  std::string neededText = InUnits(needed), freeText = InUnits(free);
  return FormatTemplate(pattern, {neededText.c_str(), freeText.c_str()});
}

}  // namespace

RoomNeeded RoomNeededFor(const AlbumTable& table) {
  RoomNeeded room;
  room.total = kPerRun;
  for (const AlbumEntry& album : table) {
    room.total += kPerAlbum;
    std::unordered_map<std::string, uint64_t> lengths = FileLengths(album.sourceFolder);
    for (const PictureEntry& picture : album.pictures) {
      uint64_t length = PictureLength(picture, lengths);
      room.pictures += length;
      room.total += length + kPerFile;
      if (!picture.comment.IsAbsent()) room.total += picture.comment.Length() + kPerComment;
    }
  }
  return room;
}

QV_String ShortOfRoom(const RoomNeeded& room, const char* dataFolder) {
  std::optional<std::string> folder = ExistingFolder(dataFolder);
  if (!folder) return QV_String();
  std::optional<uint64_t> free = platform::env().FreeSpace(*folder);
  if (!free || room.total <= *free) return QV_String();
  return ShortOfRoomText(room.total, *free);
}

}  // namespace QV
