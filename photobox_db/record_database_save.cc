// Saving a database to a file: measure the image, write it into a mapped view of exactly that
// size, then take the written blocks over so that the heap keeps none of the values.
#include <limits>

#include "photobox_db/record_database.h"
#include "photobox_db/save_sinks.h"
#include "photobox_db/xpb_writer.h"

namespace photobox {
namespace {

// Longest path the saves write to, as Windows' own file functions accept.
constexpr size_t kMaxPathLength = 259;
constexpr const char* kTemporarySuffix = ".$$$";
constexpr const char* kBackupSuffix = ".bak";

}  // namespace

std::unique_ptr<platform::MappedFile> RecordDatabase::WriteFile(const std::string& path) {
  SizeCounter counter;
  XpbWriter(*this).WriteImage(counter);
  uint64_t size = counter.CurrentOffset();
  platform::Env& env = platform::env();
  std::unique_ptr<platform::MappedFile> file = env.MapNewFile(path, size);
  if (!file) {
    env.RemoveFile(path);  // made but not mapped; a file that could not be opened stays
    return nullptr;
  }
  try {
    ViewWriter writer(file->writableData(), size);
    XpbWriter(*this).WriteImage(writer);
    if (writer.CurrentOffset() != size) throw SaveFailure("the image shrank while written");
  } catch (...) {
    file.reset();
    env.RemoveFile(path);
    throw;
  }
  return file;
}

// Only once the whole image is written are the tables pointed at it: a failure before leaves
// the database exactly as it was.
void RecordDatabase::Adopt(std::unique_ptr<platform::MappedFile> file) {
  Adopter adopter(file->data(), *this);
  XpbWriter(*this).VisitBlocks(adopter);
  mappedFile_ = std::move(file);  // the previous mapped file, if any, is closed here
}

void RecordDatabase::Relocate(const unsigned char* oldStart, uint64_t size,
                              const unsigned char* newStart) {
  Relocator relocator(oldStart, size, newStart);
  XpbWriter(*this).VisitBlocks(relocator);
}

void RecordDatabase::DropBlocksOf(const unsigned char* oldStart, uint64_t size) {
  Clearer clearer(oldStart, size);
  XpbWriter(*this).VisitBlocks(clearer);
  // Definitions and properties have no empty slots: the dropped ones leave their tables.
  for (ExactArray<const EntryBlock*>* table : {&fieldDefinitions_, &properties_}) {
    for (int32_t i = table->count() - 1; i >= 0; --i) {
      if ((*table)[i] == nullptr) table->Remove(i, 1);
    }
  }
}

int32_t RecordDatabase::SaveAs(const char* path) {
  std::unique_ptr<platform::MappedFile> file = WriteFile(path);
  if (!file) return 0;
  Adopt(std::move(file));
  path_ = path;
  return 1;
}

int32_t RecordDatabase::Save() {
  if (path_.empty()) return 0;
  std::string temporary = path_ + kTemporarySuffix;
  std::string backup = path_ + kBackupSuffix;
  if (temporary.size() > kMaxPathLength || backup.size() > kMaxPathLength) return 0;
  std::unique_ptr<platform::MappedFile> file = WriteFile(temporary);
  if (!file) return 0;
  Adopt(std::move(file));

  platform::Env& env = platform::env();
  env.RemoveFile(backup);
  // When the old file cannot be set aside, the database goes on with the temporary file and
  // the old one stays untouched.
  if (!env.RenameFile(path_, backup)) return 0;
  const unsigned char* oldStart = mappedFile_->data();
  uint64_t size = mappedFile_->size();
  mappedFile_.reset();
  env.RenameFile(temporary, path_);
  std::unique_ptr<platform::MappedFile> reopened = env.MapFileReadOnly(path_);
  if (!reopened) reopened = env.MapFileReadOnly(temporary);
  if (!reopened) {
    // The saved file on disk is complete, but nothing may point into the closed view.
    DropBlocksOf(oldStart, size);
    return 0;
  }
  Relocate(oldStart, size, reopened->data());
  mappedFile_ = std::move(reopened);
  return 1;
}

int32_t RecordDatabase::WriteTo(FileImageSink& sink) {
  ClientAdapter adapter(sink);
  XpbWriter(*this).WriteImage(adapter);
  return 1;
}

}  // namespace photobox
