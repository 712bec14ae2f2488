// RecordDatabase: one open photo-box database in memory: field definitions, numbered record
// slots, properties and views. A database opened from a file uses the file's bytes in place
// (directory-driven load) or copies them (sequential load); every change lives in blocks of the
// engine's heap. Made by OpenRecordDatabase or NewRecordDatabase, freed only by its own Release.
#ifndef PHOTOBOX_DB_RECORD_DATABASE_H_
#define PHOTOBOX_DB_RECORD_DATABASE_H_

#include <cstdint>
#include <memory>
#include <string>

#include "photobox_db/bulk_storage.h"
#include "photobox_db/change_journal.h"
#include "photobox_db/counted_array.h"
#include "photobox_db/entry_block.h"
#include "photobox_db/journal_playback.h"
#include "platform/env.h"

namespace photobox {

class FileImageSink;
class OperandFactory;
class RecordHandle;
class RecordView;

class RecordDatabase {
 public:
  // Opens and loads a photo-box file; null on any failure (see OpenRecordDatabase).
  static RecordDatabase* Open(const char* path, OperandFactory* operandFactory);
  // A new empty database without a file; SaveAs gives it one.
  static RecordDatabase* New();

  // Frees the database and everything it owns, and closes its mapped file.
  virtual void Release();

  // Field definitions.
  // 1, or 0 when the id is already defined. Raises the highest field id.
  virtual int32_t DefineField(const char* name, int32_t fieldId);
  virtual int32_t ReservedFieldOperation(int32_t value);  // does nothing, returns 0
  // The id of the last definition with exactly this name, or -1.
  virtual int32_t FindFieldId(const char* name);
  // The definition with the smallest id not below *fieldId: its name, with *fieldId set to its
  // id and *outLength to the name's stored length (NUL included); null when there is none.
  virtual const char* NextFieldDefinition(int32_t* fieldId, uint32_t* outLength);
  virtual int32_t RenameField(int32_t fieldId, const char* name);  // 1, or 0 when undefined
  virtual int32_t FieldDefinitionCount();
  // The database's own view of every live record in index order, made on the first request;
  // the database frees it, its Release does nothing.
  virtual RecordView* DefaultView();

  // Views.
  virtual RecordView* StoredView(int32_t n);  // the n-th view marked stored, or null
  // Sets the stored flag of a registered view; its position in the view list, or -1.
  virtual int32_t SetViewStored(RecordView* view, bool stored);
  // The view's position among the stored views, or -1.
  virtual int32_t StoredViewIndex(RecordView* view);

  // Records.
  virtual RecordHandle* NewRecord();
  // A handle on a live record slot; null for an index out of range or an empty slot.
  virtual RecordHandle* GetRecord(int32_t index);
  virtual void DeleteRecord(int32_t index);  // an index out of range is ignored
  virtual int32_t RecordCount();             // record slots, empty ones included

  // Saving. After a save to a file the database continues on the file just written: its
  // values are used in place there and the engine's heap holds none of them. A failure while
  // writing deletes the partly written file, leaves the database as it was and reaches the
  // caller as SaveFailure (or std::bad_alloc).
  // Replaces the database's own file, keeping the previous one as path + ".bak" and writing
  // through path + ".$$$"; 1 when the file was replaced. Whichever step fails, the disk keeps
  // a complete copy, old or new, and the next Save finishes what this one could not.
  virtual int32_t Save();
  // Writes the database to a new file at path and continues on it; 1 on success.
  virtual int32_t SaveAs(const char* path);
  // Hands the whole file image to the sink in order; the database does not change. 1.
  virtual int32_t WriteTo(FileImageSink& sink);

  // Change journal. Every change records what it replaced in the open undo step; the client
  // closes steps with marks of its own and plays them back one at a time.
  virtual int32_t CloseStep(int32_t mark);  // 1, or 0 when no step is open
  // The mark of the n-th step from the newest that an undo or a redo would play; -1 for none.
  virtual int32_t UndoStepMark(int32_t n);
  virtual int32_t RedoStepMark(int32_t n);
  // Play back the newest undo (redo) step, recording its inverse as a redo (undo) step with the
  // same mark; fill outResult when it is not null, and return it.
  virtual PlaybackResult* Undo(PlaybackResult* outResult);
  virtual PlaybackResult* Redo(PlaybackResult* outResult);
  virtual void ClearJournals();
  // Rises by one with each new step and each redo, falls by one with each undo; clearing and
  // trimming the journals leave it, so that it can be compared with its value at a save.
  virtual int32_t ChangeLevel();
  // Records a client entry in the open undo step: playback calls callback with the bytes.
  // 1 when recorded, 0 when refused.
  virtual int32_t JournalCustom(const void* bytes, uint32_t length, JournalCallback callback);

  // Properties: named values of the database as a whole.
  virtual const void* GetPropertyValue(const char* name);
  // The value and its length; null and 0 when absent.
  virtual const void* GetProperty(const char* name, uint32_t* outLength);
  virtual int32_t SetProperty(const char* name, const void* bytes, uint32_t length);
  virtual int32_t DeleteProperty(const char* name);   // 1, or 0 when absent
  virtual const char* PropertyNameAt(int32_t index);  // null when index is out of range

  // What a loader and the tools read. The blocks belong to the database.
  uint32_t highestFieldId() const { return highestFieldId_; }
  const ExactArray<const EntryBlock*>& fieldDefinitions() const { return fieldDefinitions_; }
  const ExactArray<const EntryBlock*>& properties() const { return properties_; }
  // The fields of a slot; a null list (or one of no element) is an empty slot.
  EntryList recordSlot(int32_t index) const { return recordSlots_[index]; }
  int32_t viewCount() const { return views_.count(); }
  bool viewStored(int32_t position) const { return views_[position].stored != 0; }
  // Whether the view at that position has been made: the stored view of an empty index
  // definition is made when first asked for (viewAt, StoredView), and is until then an empty,
  // unnamed view.
  bool viewMade(int32_t position) const { return views_[position].view != nullptr; }
  RecordView* viewAt(int32_t position);
  const std::string& path() const { return path_; }
  bool mapped() const { return mappedFile_ != nullptr; }

 protected:
  explicit RecordDatabase(const std::string& path);
  virtual ~RecordDatabase();

 private:
  friend class Adopter;
  friend class Pinner;
  friend class RecordHandle;
  friend class RecordView;
  friend class XpbLoader;
  friend class XpbWriter;

  struct RegisteredView {
    // Null for the stored view of an empty index definition, not made yet: a file may hold
    // millions of one-byte definitions, and a view costs over a hundred bytes. It needs no
    // maintenance meanwhile, as a view starts stale.
    RecordView* view;
    int32_t stored;
  };

  // The record's slot, for the handles.
  EntryList& slot(int32_t index) { return recordSlots_[index]; }

  // Change notifications: they keep the free-slot list, and the views and undo journal that
  // depend on records, current with every change made through a handle.
  void BeforeFieldChange(RecordHandle* handle, int32_t fieldId, const EntryBlock* oldBlock);
  void AfterFieldChange(RecordHandle* handle, int32_t fieldId);
  void RecordCreated(RecordHandle* handle);
  void RecordDeleting(int32_t index);

  // Journaling: a field's old value (a null block: it was absent), and the fields of a record
  // about to be deleted followed by its deletion.
  void JournalFieldValue(int32_t index, int32_t fieldId, const EntryBlock* block);
  void JournalDeletedRecord(int32_t index);
  void JournalDeletedProperty(const EntryBlock* block);
  bool IsDefinedField(int32_t fieldId) const;
  // Playback of the newest step of source, recording its inverse into target.
  PlaybackResult Play(ChangeJournal& source, ChangeJournal& target);
  void PlayEntry(int32_t a, int32_t b, const unsigned char* value, uint32_t length,
                 PlaybackResult& result);
  void PlayFieldValue(int32_t index, int32_t fieldId, const unsigned char* value, uint32_t length);
  void RestoreRecord(int32_t index);
  void RestoreProperty(const unsigned char* block, uint32_t length, PlaybackResult& result);

  void RegisterView(RecordView* view);
  void UnregisterView(RecordView* view);

  int32_t FindProperty(const char* name) const;  // table position, or -1
  void BuildFreeSlotList();
  void RemoveFreeSlot(int32_t index);
  void AddFreeSlot(int32_t index);

  // Loads the file's contents by the directory when it has one, else (or when the directory
  // does not agree with the chunks) sequentially; false when the file is broken.
  bool Load(std::unique_ptr<platform::MappedFile> file, OperandFactory* operandFactory);
  // Frees the loaded tables and views, for a loader that starts again or a release.
  void DiscardContents();
  bool InMappedFile(const void* address) const;
  // Frees a block the engine owns; a block of the mapped file is never freed on its own, and
  // its length word, which comes from the file, is not trusted to say so.
  void FreeBlock(const EntryBlock* block) const;
  void FreeBlocks(ExactArray<const EntryBlock*>& table) const;

  // Saving steps: the written file, still to be taken over; the taking over; and the copying of
  // the values that live in the mapped file, so that it can be closed.
  std::unique_ptr<platform::MappedFile> WriteFile(const std::string& path);
  void Adopt(std::unique_ptr<platform::MappedFile> file);
  void PinMappedBlocks();

  ExactArray<const EntryBlock*> fieldDefinitions_;
  GrowableArray<EntryList> recordSlots_;
  BulkStorage loadedLists_;  // where the directory-driven load lays out the records' fields
  std::string path_;
  std::unique_ptr<platform::MappedFile> mappedFile_;
  uint32_t highestFieldId_ = 0;
  RecordView* defaultView_ = nullptr;  // owned by the database, registered as a view
  GrowableArray<int32_t> freeSlots_;
  bool freeSlotsBuilt_ = false;
  GrowableArray<RegisteredView> views_;  // grows with every view an untrusted file defines
  ExactArray<const EntryBlock*> properties_;
  // Old values are kept up to about 512 KiB for undo, ten times that for redo.
  static constexpr uint64_t kUndoCapacity = 524288;
  static constexpr uint64_t kRedoCapacity = 10 * kUndoCapacity;
  ChangeJournal undoJournal_{kUndoCapacity, &redoJournal_};
  ChangeJournal redoJournal_{kRedoCapacity};
  // Where changes are recorded: the undo journal, or the redo journal while an undo plays back.
  ChangeJournal* recording_ = &undoJournal_;
};

}  // namespace photobox

#endif  // PHOTOBOX_DB_RECORD_DATABASE_H_
