// RecordHandle: a client's hold on one record slot of a database, got from GetRecord or
// NewRecord and given back with Release. It designates its record by index, so it stays usable
// while other records are created or deleted; it must be released before its database and not
// be used after its own record was deleted.
#ifndef PHOTOBOX_DB_RECORD_HANDLE_H_
#define PHOTOBOX_DB_RECORD_HANDLE_H_

#include <cstdint>

#include "photobox_db/entry_block.h"

namespace photobox {

class RecordDatabase;

class RecordHandle {
 public:
  // Compacts the record when it was changed through this handle, then frees the handle.
  virtual void Release();
  // Copies the first min(length, bufferSize) bytes of the field, without a NUL; 1, or 0 when
  // the field is absent (the buffer is then untouched).
  virtual int32_t CopyField(int32_t fieldId, void* buffer, uint32_t bufferSize);
  // Sets the field's value; length 0 removes it. 1 when something changed, else 0.
  virtual int32_t SetField(int32_t fieldId, const void* bytes, uint32_t length);
  // The first field with that id in record order: its bytes, and its length in *outLength;
  // null and 0 when absent.
  virtual const void* GetField(int32_t fieldId, uint32_t* outLength);
  virtual int32_t Index();
  virtual int32_t RemoveField(int32_t fieldId);
  // Records the field's current value in the undo journal, as a change would.
  virtual int32_t JournalField(int32_t fieldId);
  // Later changes through this handle are not recorded for undo.
  virtual void DisableJournal();
  // The n-th non-empty field in record order: its value, id and length; null and length 0 when
  // there is none (the id is then left unchanged).
  virtual const void* FieldAt(int32_t n, int32_t* outFieldId, uint32_t* outLength);
  virtual RecordDatabase* Database();

  bool modified() const { return modified_; }

 private:
  friend class RecordDatabase;
  friend class RecordView;  // reads records through handles of its own, which change nothing

  RecordHandle(RecordDatabase* database, int32_t index) : database_(database), index_(index) {}
  virtual ~RecordHandle() = default;

  // The record's fields, or null when the slot no longer exists.
  EntryList* Fields();
  // The position of the field's slot in the entry list, or -1. With insert, a missing field
  // gets the first empty slot, or a new one at the end.
  int32_t FindFieldSlot(int32_t fieldId, bool insert);
  void Compact();

  RecordDatabase* database_;
  int32_t index_;
  bool modified_ = false;
  bool journalDisabled_ = false;
};

}  // namespace photobox

#endif  // PHOTOBOX_DB_RECORD_HANDLE_H_
