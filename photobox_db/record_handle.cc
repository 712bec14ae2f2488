#include "photobox_db/record_handle.h"

#include <algorithm>
#include <cstring>

#include "photobox_db/record_database.h"

namespace photobox {
namespace {

bool SameValue(const EntryBlock* block, const void* bytes, uint32_t length) {
  if (block->length() != length) return false;
  if (bytes != nullptr) return std::memcmp(block->value(), bytes, length) == 0;
  return std::all_of(block->value(), block->value() + length,
                     [](unsigned char b) { return b == 0; });
}

}  // namespace

void RecordHandle::Release() {
  if (modified_) Compact();
  delete this;
}

EntryList* RecordHandle::Fields() {
  // A handle whose record was deleted and trimmed away finds nothing rather than reading past
  // the slot table.
  if (index_ < 0 || index_ >= database_->RecordCount()) return nullptr;
  return &database_->slot(index_);
}

void RecordHandle::Compact() {
  EntryList* fields = Fields();
  if (fields == nullptr || fields->null()) return;  // deleted meanwhile: stays deleted
  // Each run of adjacent empty field slots goes in one step, from the end.
  for (int32_t end = fields->count(); end > 0;) {
    if ((*fields)[end - 1] != nullptr) {
      --end;
      continue;
    }
    int32_t start = end - 1;
    while (start > 0 && (*fields)[start - 1] == nullptr) --start;
    fields->Remove(start, end - start);
    end = start;
  }
  // A record of no field keeps one empty field slot, so that it stays live.
  if (fields->count() == 0) fields->Insert(0, 1, nullptr);
}

int32_t RecordHandle::FindFieldSlot(int32_t fieldId, bool insert) {
  EntryList* fields = Fields();
  if (fields == nullptr) return -1;
  int32_t firstEmpty = -1;
  for (int32_t i = 0; i < fields->count(); ++i) {
    const EntryBlock* block = (*fields)[i];
    if (block == nullptr) {
      if (firstEmpty < 0) firstEmpty = i;
    } else if (block->key() == fieldId) {
      return i;
    }
  }
  if (!insert) return -1;
  if (firstEmpty >= 0) return firstEmpty;
  fields->Insert(fields->count(), 1, nullptr);
  return fields->count() - 1;
}

int32_t RecordHandle::CopyField(int32_t fieldId, void* buffer, uint32_t bufferSize) {
  uint32_t length;
  const void* value = GetField(fieldId, &length);
  if (value == nullptr) return 0;
  std::memcpy(buffer, value, std::min(length, bufferSize));
  return 1;
}

int32_t RecordHandle::SetField(int32_t fieldId, const void* bytes, uint32_t length) {
  int32_t position = FindFieldSlot(fieldId, length != 0);
  if (position < 0) return 0;
  const EntryBlock* old = (*Fields())[position];
  if (old != nullptr && SameValue(old, bytes, length)) return 0;
  if (old == nullptr && length == 0) return 0;
  // The new block is made first: running out of memory then leaves the old value in place.
  const EntryBlock* replacement = length > 0 ? EntryBlock::Create(fieldId, bytes, length) : nullptr;
  JournalSuspension suspension(*database_->recording_, journalDisabled_);
  try {
    database_->BeforeFieldChange(this, fieldId, old);
  } catch (...) {
    EntryBlock::Free(replacement);
    throw;
  }
  database_->FreeBlock((*Fields())[position]);
  (*Fields())[position] = replacement;
  database_->AfterFieldChange(this, fieldId);
  modified_ = true;
  return 1;
}

const void* RecordHandle::GetField(int32_t fieldId, uint32_t* outLength) {
  EntryList* fields = Fields();
  for (int32_t i = 0; fields != nullptr && i < fields->count(); ++i) {
    const EntryBlock* block = (*fields)[i];
    if (block != nullptr && block->key() == fieldId) {
      *outLength = block->length();
      return block->value();
    }
  }
  *outLength = 0;
  return nullptr;
}

int32_t RecordHandle::Index() { return index_; }

int32_t RecordHandle::RemoveField(int32_t fieldId) { return SetField(fieldId, nullptr, 0); }

int32_t RecordHandle::JournalField(int32_t fieldId) {
  // An explicit request: recorded even when this handle's changes are not, so that a client can
  // keep a value for undo and then change it many times without journaling each change.
  int32_t position = FindFieldSlot(fieldId, false);
  const EntryBlock* block = position < 0 ? nullptr : (*Fields())[position];
  database_->JournalFieldValue(index_, fieldId, block);
  return 1;
}

void RecordHandle::DisableJournal() { journalDisabled_ = true; }

const void* RecordHandle::FieldAt(int32_t n, int32_t* outFieldId, uint32_t* outLength) {
  EntryList* fields = Fields();
  *outLength = 0;
  if (fields == nullptr || n < 0 || n >= fields->count()) return nullptr;
  for (int32_t i = 0; i < fields->count(); ++i) {
    const EntryBlock* block = (*fields)[i];
    if (block != nullptr && n-- == 0) {
      *outFieldId = block->key();
      *outLength = block->length();
      return block->value();
    }
  }
  return nullptr;
}

RecordDatabase* RecordHandle::Database() { return database_; }

}  // namespace photobox
