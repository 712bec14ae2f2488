// The database's side of its change journals: what a change records, the journal operations
// of its interface, and playback, which undoes or redoes one step by making the inverse
// changes through the database's own operations, so that they record the step that takes
// them back again.
#include <cstring>
#include <new>
#include <vector>

#include "photobox_db/record_database.h"
#include "photobox_db/record_handle.h"

namespace photobox {
namespace {

// Runs an action when the scope ends, however it ends.
template <typename Action>
class AtScopeExit {
 public:
  explicit AtScopeExit(Action action) : action_(action) {}
  ~AtScopeExit() { action_(); }
  AtScopeExit(const AtScopeExit&) = delete;
  AtScopeExit& operator=(const AtScopeExit&) = delete;

 private:
  Action action_;
};

}  // namespace

// Recording.

void RecordDatabase::JournalFieldValue(int32_t index, int32_t fieldId, const EntryBlock* block) {
  // Playback reads these two field ids as a record's creation and deletion: journaled, a change
  // of such a field would make undo delete or revive the whole record. It is not undoable.
  if (fieldId == kJournalRecordCreated || fieldId == kJournalRecordDeleted) return;
  if (block == nullptr) {
    recording_->Record(index, fieldId, nullptr, 0);
  } else {
    recording_->Record(index, fieldId, block->value(), block->length());
  }
}

bool RecordDatabase::IsDefinedField(int32_t fieldId) const {
  for (int32_t i = 0; i < fieldDefinitions_.count(); ++i) {
    if (fieldDefinitions_[i]->key() == fieldId) return true;
  }
  return false;
}

void RecordDatabase::JournalDeletedRecord(int32_t index) {
  const EntryList& fields = recordSlots_[index];
  if (fields.count() == 0) return;  // already deleted: there is no record to bring back
  // Playback takes the newest entry first and gives each restored field the next free place,
  // so the fields are recorded from the last to the first to come back in their order. Of two
  // fields with one id only the first is kept, as it is the one that reads see.
  for (int32_t i = fields.count() - 1; i >= 0; --i) {
    const EntryBlock* block = fields[i];
    if (block == nullptr || !IsDefinedField(block->key())) continue;
    bool shadowed = false;
    for (int32_t j = 0; j < i && !shadowed; ++j) {
      const EntryBlock* earlier = fields[j];
      shadowed = earlier != nullptr && earlier->key() == block->key();
    }
    if (!shadowed) JournalFieldValue(index, block->key(), block);
  }
  recording_->Record(index, kJournalRecordDeleted, nullptr, 0);
}

void RecordDatabase::JournalDeletedProperty(const EntryBlock* block) {
  if (recording_->suspended()) return;
  // The whole block, with the length word as a file holds it (no owned bit), so that playback
  // reads the layout without knowing where the block lived.
  int32_t key = block->key();
  uint32_t length = block->length();
  std::vector<unsigned char> copy(EntryBlock::kHeaderSize + length);
  std::memcpy(copy.data(), &key, sizeof key);
  std::memcpy(copy.data() + sizeof key, &length, sizeof length);
  std::memcpy(copy.data() + EntryBlock::kHeaderSize, block->value(), length);
  recording_->Record(kJournalPropertyDeleted, 0, copy.data(), static_cast<uint32_t>(copy.size()));
}

// Journal operations.

int32_t RecordDatabase::CloseStep(int32_t mark) { return recording_->CloseStep(mark); }

int32_t RecordDatabase::UndoStepMark(int32_t n) { return undoJournal_.StepMark(n); }

int32_t RecordDatabase::RedoStepMark(int32_t n) { return redoJournal_.StepMark(n); }

PlaybackResult* RecordDatabase::Undo(PlaybackResult* outResult) {
  PlaybackResult result = Play(undoJournal_, redoJournal_);
  if (outResult != nullptr) *outResult = result;
  return outResult;
}

PlaybackResult* RecordDatabase::Redo(PlaybackResult* outResult) {
  PlaybackResult result = Play(redoJournal_, undoJournal_);
  if (outResult != nullptr) *outResult = result;
  return outResult;
}

void RecordDatabase::ClearJournals() {
  undoJournal_.Clear();
  redoJournal_.Clear();
}

int32_t RecordDatabase::ChangeLevel() {
  return undoJournal_.stepCount() + undoJournal_.droppedSteps();
}

int32_t RecordDatabase::JournalCustom(const void* bytes, uint32_t length,
                                      JournalCallback callback) {
  if (callback == nullptr) return 0;
  if (length > EntryBlock::kMaxLength) throw std::bad_alloc();
  // A function pointer does not fit the entry's 32-bit code, so it travels in front of the
  // client's bytes.
  std::vector<unsigned char> entry(sizeof callback + length);
  std::memcpy(entry.data(), &callback, sizeof callback);
  if (bytes != nullptr && length > 0) std::memcpy(entry.data() + sizeof callback, bytes, length);
  return recording_->Record(kJournalClientEntry, 0, entry.data(),
                            static_cast<uint32_t>(entry.size()));
}

// Playback.

PlaybackResult RecordDatabase::Play(ChangeJournal& source, ChangeJournal& target) {
  // With nothing to play, nothing is recorded either: closing the target's step here would
  // close a step the client still has open.
  if (source.stepCount() == 0) return PlaybackResult();
  int32_t mark = source.CurrentMark();
  // Recording the inverse into the target must not clear the source being played.
  target.Link(nullptr);
  recording_ = &target;
  AtScopeExit restore([this] {
    recording_ = &undoJournal_;
    undoJournal_.Link(&redoJournal_);
    redoJournal_.Link(nullptr);
  });
  PlaybackResult result;
  int32_t a, b;
  const unsigned char* value;
  uint32_t length;
  while (source.Pop(&a, &b, &value, &length)) PlayEntry(a, b, value, length, result);
  target.CloseStep(mark);
  return result;
}

void RecordDatabase::PlayEntry(int32_t a, int32_t b, const unsigned char* value, uint32_t length,
                               PlaybackResult& result) {
  if (a >= 0) {
    // -1 stands for none: it is the largest value compared unsigned.
    if (static_cast<uint32_t>(a) < static_cast<uint32_t>(result.lowest)) result.lowest = a;
    if (result.highest == -1 || a > result.highest) result.highest = a;
    if (b == kJournalRecordCreated) {
      DeleteRecord(a);
      result.flags |= kPlaybackRecordsCreatedOrDeleted;
    } else if (b == kJournalRecordDeleted) {
      RestoreRecord(a);
      result.flags |= kPlaybackRecordsCreatedOrDeleted;
    } else {
      PlayFieldValue(a, b, value, length);
      result.flags |= kPlaybackFieldsChanged;
    }
    return;
  }
  if (a == kJournalClientEntry && length >= sizeof(JournalCallback)) {
    JournalCallback callback;
    std::memcpy(&callback, value, sizeof callback);
    callback(this, value + sizeof callback, length - static_cast<uint32_t>(sizeof callback));
  } else if (a == kJournalPropertyCreated && length > 0 && value[length - 1] == '\0') {
    DeleteProperty(reinterpret_cast<const char*>(value));
    result.flags |= kPlaybackPropertiesChanged;
  } else if (a == kJournalPropertyDeleted) {
    RestoreProperty(value, length, result);
  } else {
    result.flags |= kPlaybackUnknownEntry;
  }
}

void RecordDatabase::PlayFieldValue(int32_t index, int32_t fieldId, const unsigned char* value,
                                    uint32_t length) {
  // A slot that is gone or empty holds no record whose field could be put back.
  if (index >= recordSlots_.count() || recordSlots_[index].count() == 0) return;
  // A handle that is never released: its empty field slots are not compacted away, so that
  // the fields that follow in the step find the places they had.
  RecordHandle handle(this, index);
  // The inverse is recorded even when the field holds the value already (a field without a
  // definition that did not come back with its record): a step played back with nothing
  // recorded would leave no step to play forward, and the next redo would take an older one.
  if (handle.SetField(fieldId, value, length) == 0) handle.JournalField(fieldId);
}

void RecordDatabase::RestoreRecord(int32_t index) {
  int32_t count = recordSlots_.count();
  if (index < count && recordSlots_[index].count() > 0) return;  // live: nothing to bring back
  if (index >= count) {
    recordSlots_.Insert(count, index + 1 - count, nullptr);
    // The slots in between stay empty and free for NewRecord to reuse.
    for (int32_t gap = count; gap < index; ++gap) AddFreeSlot(gap);
  }
  // One empty field slot makes the record live, as NewRecord does; the fields follow as
  // entries of their own.
  recordSlots_[index].Insert(0, 1, nullptr);
  RecordHandle handle(this, index);
  RecordCreated(&handle);  // the views take it in, and the inverse (index, -2) is recorded
}

void RecordDatabase::RestoreProperty(const unsigned char* block, uint32_t length,
                                     PlaybackResult& result) {
  // The block as JournalDeletedProperty kept it: name-area size, length, name area, value.
  int32_t nameArea;
  uint32_t blockLength;
  if (length < EntryBlock::kHeaderSize) {
    result.flags |= kPlaybackUnknownEntry;
    return;
  }
  std::memcpy(&nameArea, block, sizeof nameArea);
  std::memcpy(&blockLength, block + sizeof nameArea, sizeof blockLength);
  const unsigned char* area = block + EntryBlock::kHeaderSize;
  if (blockLength != length - EntryBlock::kHeaderSize || nameArea <= 0 ||
      static_cast<uint32_t>(nameArea) > blockLength || !std::memchr(area, '\0', nameArea)) {
    result.flags |= kPlaybackUnknownEntry;
    return;
  }
  SetProperty(reinterpret_cast<const char*>(area), area + nameArea,
              blockLength - static_cast<uint32_t>(nameArea));
  result.flags |= kPlaybackPropertiesChanged;
}

}  // namespace photobox
