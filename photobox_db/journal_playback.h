// What undoing or redoing one step of a database's journal reports, and the callback through
// which a client's own journal entries are played back.
#ifndef PHOTOBOX_DB_JOURNAL_PLAYBACK_H_
#define PHOTOBOX_DB_JOURNAL_PLAYBACK_H_

#include <cstdint>

namespace photobox {

class RecordDatabase;

// Bits of PlaybackResult::flags.
inline constexpr int32_t kPlaybackFieldsChanged = 1 << 0;
inline constexpr int32_t kPlaybackRecordsCreatedOrDeleted = 1 << 1;
inline constexpr int32_t kPlaybackUnknownEntry = 1 << 2;
inline constexpr int32_t kPlaybackPropertiesChanged = 1 << 3;

// The lowest and highest record index touched are -1 when no record was touched, so that a
// client knows which rows of a display to refresh.
struct PlaybackResult {
  int32_t flags = 0;
  int32_t lowest = -1;
  int32_t highest = -1;
};

// Plays back a client entry recorded with JournalCustom. It is called with the database whose
// journals are then exchanged: what it records through JournalCustom (or any change it makes)
// becomes the entry that takes it back again.
using JournalCallback = void (*)(RecordDatabase* database, const void* bytes, uint32_t length);

}  // namespace photobox

#endif  // PHOTOBOX_DB_JOURNAL_PLAYBACK_H_
