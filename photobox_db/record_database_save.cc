// Saving a database to a file: measure the image, write it into a mapped view of exactly that
// size, then take the written blocks over so that the heap keeps none of the values.
#include <limits>

#include "photobox_db/record_database.h"
#include "photobox_db/record_view.h"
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
  // The file must be on the disk before it takes the place of the old one: a power cut after
  // the renames would otherwise leave a database file whose pages never got there.
  if (!file->Flush()) {
    file.reset();
    env.RemoveFile(path);
    return nullptr;
  }
  return file;
}

// Only once the whole image is written are the tables pointed at it: a failure before leaves
// the database exactly as it was.
void RecordDatabase::Adopt(std::unique_ptr<platform::MappedFile> file) {
  Adopter adopter(file->data(), *this);
  XpbWriter(*this).VisitBlocks(adopter);
  mappedFile_ = std::move(file);  // the previous mapped file, if any, is closed here
  if (adopter.filledEmptySlots()) {
    // Those records now read a field 0 that they did not have: a view that reads it may have
    // them in the wrong place, and would look for them there when they change.
    for (int32_t i = 0; i < views_.count(); ++i) {
      RecordView* view = views_[i].view;
      if (view != nullptr && view->DependsOn(0)) view->Invalidate();
    }
  }
}

void RecordDatabase::PinMappedBlocks() {
  Pinner pinner(*this);
  XpbWriter(*this).VisitBlocks(pinner);
}

int32_t RecordDatabase::SaveAs(const char* path) {
  std::unique_ptr<platform::MappedFile> file = WriteFile(path);
  if (!file) return 0;
  Adopt(std::move(file));
  path_ = path;
  return 1;
}

namespace {

// Moves the database file to the backup name. The previous backup is replaced in the same step
// and never deleted first, so that at every moment one of the two names holds the old file.
// A database file that is missing while a backup exists is what a save stopped before its last
// rename leaves (the new image then waits under the temporary name): that backup is the old
// file, and it stays.
bool SetOldFileAside(const std::string& path, const std::string& backup) {
  platform::Env& env = platform::env();
  if (!env.GetAttributes(path)) return env.GetAttributes(backup).has_value();
  // A backup keeps the read-only attribute of the file it was, which would stop its
  // replacement: photo boxes copied from a CD or DVD are read-only.
  env.MakeOrdinary(backup);
  return env.RenameReplacing(path, backup);
}

}  // namespace

// The new image goes to a temporary file first and is flushed to the disk; the old file is set
// aside as the backup only once that succeeded, and the database takes the new file over only
// once it is in place. Until then the database holds its values in the heap, so that a save
// that cannot finish leaves it whole and free to save again. The temporary file is deleted
// only while the old file is still in place: otherwise it may be the only copy on the disk.
int32_t RecordDatabase::Save() {
  if (path_.empty()) return 0;
  std::string temporary = path_ + kTemporarySuffix;
  std::string backup = path_ + kBackupSuffix;
  if (temporary.size() > kMaxPathLength || backup.size() > kMaxPathLength) return 0;
  std::unique_ptr<platform::MappedFile> written = WriteFile(temporary);
  if (!written) return 0;
  platform::Env& env = platform::env();
  uint64_t size = written->size();
  try {
    PinMappedBlocks();
  } catch (...) {
    written.reset();
    env.RemoveFile(temporary);
    throw;
  }
  mappedFile_.reset();  // the old file may now be renamed
  written.reset();      // and so may the new one

  if (!SetOldFileAside(path_, backup)) {
    if (env.GetAttributes(path_)) env.RemoveFile(temporary);
    return 0;
  }
  // Only the file at the database's own path is taken over: when the temporary file cannot
  // take that name, it stays on disk with the saved image, the backup keeps the old one, and
  // the database keeps its values; the next save finishes the job.
  if (!env.RenameFile(temporary, path_)) return 0;
  std::unique_ptr<platform::MappedFile> reopened = env.MapFileReadOnly(path_);
  if (!reopened || reopened->size() != size) return 0;
  Adopt(std::move(reopened));
  return 1;
}

int32_t RecordDatabase::WriteTo(FileImageSink& sink) {
  ClientAdapter adapter(sink);
  XpbWriter(*this).WriteImage(adapter);
  return 1;
}

}  // namespace photobox
