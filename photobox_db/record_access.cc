/*
 * Turns a file path into a filled database: the file is mapped, its header checked, and XpbLoader
 * fills the tables while the undo journal is suspended. Load tries the directory first when the
 * file has a trailer and falls back to a sequential pass on a mismatch. A failed load or
 * std::bad_alloc releases the partly filled database and gives null.
 */
#include "photobox_db/record_access.h"

#include <new>

#include "photobox_db/xpb_loader.h"

namespace photobox {

bool RecordDatabase::Load(std::unique_ptr<platform::MappedFile> file,
                          OperandFactory* operandFactory) {
  XpbLoader loader(*this, operandFactory);
  LoadResult result = LoadResult::kMismatch;
  if (XpbLoader::HasTrailer(file->data(), file->size())) {
    // The directory-driven tables point into the file, which stays mapped with the database.
    mappedFile_ = std::move(file);
    result = loader.LoadByDirectory(mappedFile_->data(), mappedFile_->size());
    if (result == LoadResult::kMismatch) {
      // Discarded while mappedFile_ is still set, since FreeBlock uses its range to recognise
      // blocks that lie in the file. Only then does the mapping go back to the local pointer,
      // which the sequential pass reads and which unmaps the file on return.
      DiscardContents();
      file = std::move(mappedFile_);
    }
  }
  if (result == LoadResult::kMismatch) result = loader.LoadSequentially(file->data(), file->size());
  return result == LoadResult::kLoaded;
}

RecordDatabase* RecordDatabase::Open(const char* path, OperandFactory* operandFactory) {
  std::unique_ptr<platform::MappedFile> file = platform::env().MapFileReadOnly(path);
  if (!file || !XpbLoader::HasValidHeader(file->data(), file->size())) return nullptr;
  RecordDatabase* database = nullptr;
  try {
    database = new RecordDatabase(path);
    // What the file holds is where undo starts, not a change to be taken back.
    database->undoJournal_.Suspend();
    if (!database->Load(std::move(file), operandFactory)) {
      database->Release();
      return nullptr;
    }
    database->undoJournal_.Resume();
    return database;
  } catch (const std::bad_alloc&) {
    if (database != nullptr) database->Release();
    return nullptr;
  }
}

RecordDatabase* RecordDatabase::New() { return new RecordDatabase(""); }

RecordDatabase* OpenRecordDatabase(const char* path, OperandFactory* operandFactory) {
  return RecordDatabase::Open(path, operandFactory);
}

RecordDatabase* NewRecordDatabase() { return RecordDatabase::New(); }

}  // namespace photobox
