// Whether the destination's volume has room for the albums of a run, asked before anything is
// made there: a disk that fills up midway costs the user a long wait and a roll-back, and says
// too late what was missing.
#ifndef CONVERTER_ROOM_CHECK_H_
#define CONVERTER_ROOM_CHECK_H_

#include <cstdint>
#include <optional>
#include <vector>

#include "albumstore/album_table.h"
#include "converter/picture_facts.h"

namespace QV {

struct RoomNeeded {
  uint64_t pictures = 0;  // the pictures' lengths
  // The length of every file the run writes (the copies, the album and comment files, the album
  // list) and the number of folders it makes: a volume gives each whole allocation units, so
  // what they need is known only with the volume.
  std::vector<uint64_t> fileLengths;
  uint64_t folders = 0;
};

// The pictures' lengths come from one listing of each folder, which the run keeps for later.
RoomNeeded RoomNeededFor(const AlbumTable& table, FolderListings& listings);
// The message that tells the user how much is needed and how much is free, when the volume of
// the data folder (or of the nearest folder above it that exists) has less room than the
// albums need, each file and folder rounded up to the volume's allocation unit; absent when it
// has enough, or when the system cannot tell.
QV_String ShortOfRoom(const RoomNeeded& room, const char* dataFolder);
// The free space of the data folder's volume (or of the nearest folder above it that exists);
// none when the system cannot tell.
std::optional<uint64_t> FreeSpaceFor(const char* dataFolder);

}  // namespace QV

#endif  // CONVERTER_ROOM_CHECK_H_
