/*
 * Keeps a database's properties, field definitions, record slots and views, and holds the views,
 * the free-slot list and the journal in step with them. BeforeFieldChange and AfterFieldChange
 * belong on either side of a field change, while creation and deletion of records pass through
 * RecordCreated and RecordDeleting. Blocks may lie in the mapped file or in the engine heap, so
 * the tables give them up through FreeBlock. Record slots are reused by index, lowest first, and
 * empty slots at the end are trimmed when the last record is deleted.
 */
#include "photobox_db/record_database.h"

#include <cstring>

#include "photobox_db/engine_heap.h"
#include "photobox_db/record_handle.h"
#include "photobox_db/record_view.h"
#include "photobox_db/stored_text.h"

namespace photobox {

RecordDatabase::RecordDatabase(const std::string& path) : path_(path) { EngineHeap::AddDatabase(); }

RecordDatabase::~RecordDatabase() {
  // The order matters: freeing blocks needs the mapped range to tell file blocks apart, and needs
  // the heap, which RemoveDatabase destroys if this is the last database.
  DiscardContents();
  freeSlots_.Remove(0, freeSlots_.count());
  mappedFile_.reset();
  EngineHeap::RemoveDatabase();
}

void RecordDatabase::Release() { delete this; }

bool RecordDatabase::InMappedFile(const void* address) const {
  if (mappedFile_ == nullptr) return false;
  auto* byte = static_cast<const unsigned char*>(address);
  return byte >= mappedFile_->data() && byte < mappedFile_->data() + mappedFile_->size();
}

void RecordDatabase::FreeBlock(const EntryBlock* block) const {
  // The address is tested before the block's own owned bit, so a block in the file whose length
  // word has bit 31 set is still not passed to the heap.
  if (block != nullptr && !InMappedFile(block)) EntryBlock::Free(block);
}

void RecordDatabase::FreeBlocks(ExactArray<const EntryBlock*>& table) const {
  for (int32_t i = 0; i < table.count(); ++i) FreeBlock(table[i]);
  table.Clear();
}

void RecordDatabase::DiscardContents() {
  FreeBlocks(properties_);
  FreeBlocks(fieldDefinitions_);
  for (int32_t i = 0; i < recordSlots_.count(); ++i) FreeBlocks(recordSlots_[i]);
  recordSlots_.Remove(0, recordSlots_.count());
  loadedLists_.Clear();
  // A view unregisters itself as it goes, so take them from the end.
  while (views_.count() > 0) {
    RecordView* last = views_[views_.count() - 1].view;
    if (last != nullptr) {
      last->Destroy();
    } else {
      // A null entry has no view object that could unregister itself, so it is removed here;
      // otherwise the loop would not end.
      views_.Remove(views_.count() - 1, 1);
    }
  }
  highestFieldId_ = 0;
}

// Field definitions.

int32_t RecordDatabase::DefineField(const char* name, int32_t fieldId) {
  for (int32_t i = 0; i < fieldDefinitions_.count(); ++i) {
    // An id that is already defined keeps its name, and the caller gets 0; RenameField is the way
    // to change it.
    if (fieldDefinitions_[i]->key() == fieldId) return 0;
  }
  // Compared unsigned, so a negative id ranks above every positive one: -1 counts as 0xFFFFFFFF.
  if (static_cast<uint32_t>(fieldId) > highestFieldId_) {
    highestFieldId_ = static_cast<uint32_t>(fieldId);
  }
  fieldDefinitions_.Append(
      EntryBlock::Create(fieldId, name, static_cast<uint32_t>(std::strlen(name)) + 1));
  return 1;
}

int32_t RecordDatabase::ReservedFieldOperation(int32_t) { return 0; }

int32_t RecordDatabase::FindFieldId(const char* name) {
  // Searched from the end, so of two definitions with the same name the one added later is found.
  for (int32_t i = fieldDefinitions_.count() - 1; i >= 0; --i) {
    const EntryBlock* block = fieldDefinitions_[i];
    if (StoredTextEquals(block->value(), block->length(), name)) return block->key();
  }
  return -1;
}

// Steps through the definitions by ascending id, whatever their order in the table: an exact match
// wins, otherwise the smallest larger id. To go on, the caller adds one to the id it got back.
// With ids 5, 1 and 9, asking for 2 gives 5, then 6 gives 9, and 10 gives null with both outputs
// untouched.
const char* RecordDatabase::NextFieldDefinition(int32_t* fieldId, uint32_t* outLength) {
  const EntryBlock* best = nullptr;
  for (int32_t i = 0; i < fieldDefinitions_.count(); ++i) {
    const EntryBlock* block = fieldDefinitions_[i];
    if (block->key() == *fieldId) {
      best = block;
      break;
    }
    if (block->key() > *fieldId && (best == nullptr || block->key() < best->key())) best = block;
  }
  if (best == nullptr) return nullptr;
  *fieldId = best->key();
  *outLength = best->length();
  return reinterpret_cast<const char*>(best->value());
}

int32_t RecordDatabase::RenameField(int32_t fieldId, const char* name) {
  for (int32_t i = 0; i < fieldDefinitions_.count(); ++i) {
    const EntryBlock* old = fieldDefinitions_[i];
    if (old->key() != fieldId) continue;
    // The new block is complete before the old one is freed, so running out of memory keeps the
    // old name, and name may even point into the old block.
    fieldDefinitions_[i] =
        EntryBlock::Create(fieldId, name, static_cast<uint32_t>(std::strlen(name)) + 1);
    FreeBlock(old);
    return 1;
  }
  return 0;
}

int32_t RecordDatabase::FieldDefinitionCount() { return fieldDefinitions_.count(); }

// Views.

RecordView* RecordDatabase::DefaultView() {
  if (defaultView_ == nullptr) {
    defaultView_ = RecordView::Create(this);
    defaultView_->owned_ = true;
  }
  return defaultView_;
}

void RecordDatabase::RegisterView(RecordView* view) { views_.Append({view, 0}); }

void RecordDatabase::UnregisterView(RecordView* view) {
  // DiscardContents destroys views from the end of the list, so this direction finds each of them
  // at once.
  for (int32_t i = views_.count() - 1; i >= 0; --i) {
    if (views_[i].view == view) {
      views_.Remove(i, 1);
      return;
    }
  }
}

RecordView* RecordDatabase::viewAt(int32_t position) {
  RegisteredView& entry = views_[position];
  if (entry.view == nullptr) entry.view = new RecordView(this);  // in its place in the list
  return entry.view;
}

RecordView* RecordDatabase::StoredView(int32_t n) {
  for (int32_t i = 0; i < views_.count(); ++i) {
    // n is counted down at stored entries only, as the first test guards the second. With stored
    // flags 0, 1, 1 and n = 1, the entry at 1 lowers n to 0 and the entry at 2 is returned.
    if (views_[i].stored != 0 && n-- == 0) return viewAt(i);
  }
  return nullptr;
}

int32_t RecordDatabase::SetViewStored(RecordView* view, bool stored) {
  for (int32_t i = views_.count() - 1; i >= 0; --i) {
    if (views_[i].view == view) {
      views_[i].stored = stored ? 1 : 0;
      // This position counts all registered views, while StoredViewIndex counts the stored ones
      // alone: with flags 0, 1, 1 the last view is 2 here and 1 there.
      return i;
    }
  }
  return -1;
}

int32_t RecordDatabase::StoredViewIndex(RecordView* view) {
  int32_t position = 0;
  for (int32_t i = 0; i < views_.count(); ++i) {
    if (views_[i].stored == 0) continue;
    if (views_[i].view == view) return position;
    ++position;
  }
  return -1;
}

// Records.

int32_t RecordDatabase::RecordCount() { return recordSlots_.count(); }

RecordHandle* RecordDatabase::GetRecord(int32_t index) {
  if (index < 0 || index >= recordSlots_.count()) return nullptr;
  if (recordSlots_[index].count() == 0) return nullptr;  // a deleted record
  return new RecordHandle(this, index);
}

RecordHandle* RecordDatabase::NewRecord() {
  if (!freeSlotsBuilt_) BuildFreeSlotList();
  int32_t index = recordSlots_.count();
  // The list ascends, so its first element is the lowest free slot. Trimming in DeleteRecord
  // leaves indexes past the end in the list, hence the second test. Deleting the last of three
  // records leaves 2 in the list with a count of 2, so a slot is appended, and RecordCreated then
  // takes the 2 out.
  if (freeSlots_.count() > 0 && freeSlots_[0] < recordSlots_.count()) {
    index = freeSlots_[0];
  } else {
    recordSlots_.Append(EntryList());
  }
  // One empty field slot per definition, and at least one, so that the record is live from
  // the start: views and GetRecord see it before its handle is released.
  int32_t fields = fieldDefinitions_.count() > 0 ? fieldDefinitions_.count() : 1;
  recordSlots_[index].Insert(0, fields, nullptr);
  RecordHandle* handle = new RecordHandle(this, index);
  handle->modified_ = true;
  RecordCreated(handle);
  return handle;
}

void RecordDatabase::DeleteRecord(int32_t index) {
  if (index < 0 || index >= recordSlots_.count()) return;
  // Must run while the fields are still in place: the journal copies them to be able to restore
  // the record.
  RecordDeleting(index);
  FreeBlocks(recordSlots_[index]);
  if (index == recordSlots_.count() - 1) {
    int32_t live = recordSlots_.count();
    // Also takes away slots emptied earlier. With slots live, empty, live, deleting index 2 leaves
    // a count of 1.
    while (live > 0 && recordSlots_[live - 1].count() == 0) {
      recordSlots_[live - 1].Clear();
      --live;
    }
    recordSlots_.Remove(live, recordSlots_.count() - live);
  }
}

void RecordDatabase::BuildFreeSlotList() {
  for (int32_t i = 0; i < recordSlots_.count(); ++i) {
    // Scanning upwards gives the ascending order that LowerBound and NewRecord rely on.
    if (recordSlots_[i].count() == 0) freeSlots_.Append(i);
  }
  freeSlotsBuilt_ = true;
}

namespace {

// Position of the first element not below value in an ascending list.
int32_t LowerBound(const GrowableArray<int32_t>& list, int32_t value) {
  // The answer stays within low and high. For 2, 5, 9 and the value 6, middle 1 holds 5 and moves
  // low to 2, then middle 2 holds 9 and moves high to 2, so 2 is returned. A value above all
  // elements gives count(), which callers must test before indexing.
  int32_t low = 0, high = list.count();
  while (low < high) {
    int32_t middle = low + (high - low) / 2;
    if (list[middle] < value) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  return low;
}

}  // namespace

void RecordDatabase::RemoveFreeSlot(int32_t index) {
  int32_t at = LowerBound(freeSlots_, index);
  if (at < freeSlots_.count() && freeSlots_[at] == index) freeSlots_.Remove(at, 1);
}

void RecordDatabase::AddFreeSlot(int32_t index) {
  if (!freeSlotsBuilt_) return;  // built on the first NewRecord, from the slots themselves
  int32_t at = LowerBound(freeSlots_, index);
  // Deleting a slot that is already empty comes here again, and the index must not be listed
  // twice.
  if (at < freeSlots_.count() && freeSlots_[at] == index) return;
  freeSlots_.Insert(at, 1, &index);
}

// Change notifications. Views are told from the last registered to the first; each takes the
// record out with the values it was put in with, and puts it back after the change.

void RecordDatabase::BeforeFieldChange(RecordHandle* handle, int32_t fieldId,
                                       const EntryBlock* oldBlock) {
  for (int32_t i = views_.count() - 1; i >= 0; --i) {
    if (RecordView* view = views_[i].view) view->FieldChanging(*handle, fieldId);
  }
  JournalFieldValue(handle->index_, fieldId, oldBlock);
}

void RecordDatabase::AfterFieldChange(RecordHandle* handle, int32_t fieldId) {
  for (int32_t i = views_.count() - 1; i >= 0; --i) {
    if (RecordView* view = views_[i].view) view->FieldChanged(*handle, fieldId);
  }
}

void RecordDatabase::RecordCreated(RecordHandle* handle) {
  for (int32_t i = views_.count() - 1; i >= 0; --i) {
    if (RecordView* view = views_[i].view) view->RecordCreated(*handle);
  }
  // RestoreRecord may fill any free slot, not just the lowest, so the index is searched for rather
  // than taken from the front.
  if (freeSlotsBuilt_) RemoveFreeSlot(handle->index_);
  recording_->Record(handle->index_, kJournalRecordCreated, nullptr, 0);
}

void RecordDatabase::RecordDeleting(int32_t index) {
  for (int32_t i = views_.count() - 1; i >= 0; --i) {
    if (RecordView* view = views_[i].view) view->RecordDeleting(index);
  }
  // Journaled before the slot is offered for reuse: running out of memory while journaling
  // then leaves the record in place and out of the free-slot list.
  JournalDeletedRecord(index);
  AddFreeSlot(index);
}

// Properties.

int32_t RecordDatabase::FindProperty(const char* name) const {
  for (int32_t i = properties_.count() - 1; i >= 0; --i) {
    const EntryBlock* block = properties_[i];
    // A property's key is no id but the size of its name area, which bounds the comparison to the
    // name and keeps it out of the value.
    if (StoredTextEquals(block->value(), static_cast<uint32_t>(block->key()), name)) return i;
  }
  return -1;
}

const void* RecordDatabase::GetPropertyValue(const char* name) {
  uint32_t length;
  return GetProperty(name, &length);
}

const void* RecordDatabase::GetProperty(const char* name, uint32_t* outLength) {
  int32_t i = FindProperty(name);
  if (i < 0) {
    *outLength = 0;
    return nullptr;
  }
  const EntryBlock* block = properties_[i];
  uint32_t nameArea = static_cast<uint32_t>(block->key());
  *outLength = block->length() - nameArea;
  return block->value() + nameArea;
}

int32_t RecordDatabase::SetProperty(const char* name, const void* bytes, uint32_t length) {
  // A name of 3 letters takes an area of 4 bytes, (3 + 4) & ~3, and one of 4 letters takes 8, so
  // there is always room for the NUL.
  uint32_t nameLength = static_cast<uint32_t>(std::strlen(name));
  // The name, its NUL and zero bytes up to a multiple of 4.
  uint32_t nameArea = (nameLength + 4) & ~3u;
  // The new block is made before the old one goes, so that running out of memory loses
  // nothing.
  EntryBlock* block =
      EntryBlock::Create(static_cast<int32_t>(nameArea), nullptr, nameArea, bytes, length);
  // Create zeroed the name area because it was given no first run, so copying the letters alone
  // leaves the NUL and the padding in place.
  std::memcpy(block->mutableValue(), name, nameLength);
  try {
    DeleteProperty(name);
    // After the deletion's entry: playback, newest first, must take the new property away
    // before it puts the old one back.
    recording_->Record(kJournalPropertyCreated, 0, name, nameLength + 1);
    properties_.Append(block);
  } catch (...) {
    // Until Append succeeds no table holds the new block, so it has to be freed here.
    EntryBlock::Free(block);
    throw;
  }
  return 1;
}

int32_t RecordDatabase::DeleteProperty(const char* name) {
  int32_t i = FindProperty(name);
  if (i < 0) return 0;
  const EntryBlock* block = properties_[i];
  // Journaled first, as the entry is copied from the block; if that throws, the property is still
  // in the table.
  JournalDeletedProperty(block);
  properties_.Remove(i, 1);
  FreeBlock(block);
  return 1;
}

const char* RecordDatabase::PropertyNameAt(int32_t index) {
  // The unsigned comparison turns a negative index into a huge one, so a single test covers both
  // ends.
  if (static_cast<uint32_t>(index) >= static_cast<uint32_t>(properties_.count())) return nullptr;
  return reinterpret_cast<const char*>(properties_[index]->value());
}

}  // namespace photobox
