/*
 * Tracks a byte position across buffered writes, reads and seeks on one attached file.
 * ReadAvailable, Write and SeekTo first go through AttachedFile, so after Detach they throw
 * std::logic_error. TmpWArc opens a file, wraps it in its own archive and attaches to that; Close
 * undoes this and reports a failure only once the file is closed.
 */
#include "albumstore/file_archive.h"

#include <stdexcept>
#include <string>
#include <utility>

namespace QV {

void WARC::Attach(StoreArchive& archive) {
  // Flushed first because flushedBytes counts only bytes already sent: with 20 sent and 5
  // buffered, position_ starts at 25.
  archive.Flush();
  archive_ = &archive;
  file_ = &archive.file();
  position_ = archive.flushedBytes();
}

void WARC::Detach() {
  archive_ = nullptr;
  file_ = nullptr;
}

platform::File& WARC::AttachedFile() {
  if (file_ == nullptr) throw std::logic_error("file archive used without an open file");
  return *file_;
}

const std::string& WARC::FileName() const { return archive_->fileName(); }

void WARC::ReadAvailable(void* buffer, int32_t n, int32_t& count) {
  count = 0;
  platform::File& file = AttachedFile();
  archive_->Flush();
  if (n <= 0) return;
  size_t got = 0;
  if (!file.Read(buffer, static_cast<size_t>(n), &got)) {
    throw FileException(FileException::Cause::kRead, FileName());
  }
  position_ += static_cast<int64_t>(got);
  count = static_cast<int32_t>(got);
}

void WARC::ReadExact(void* buffer, int32_t n) {
  char* p = static_cast<char*>(buffer);
  int32_t total = 0;
  // A request for 10 bytes that yields 6, then 4, takes two passes.
  while (total < n) {
    int32_t got = 0;
    ReadAvailable(p + total, n - total, got);
    if (got == 0) throw Err::kShortRead;
    total += got;
  }
}

void WARC::Write(const void* buffer, int32_t n) {
  AttachedFile();  // writing without a file is a caller's error
  if (n <= 0) return;
  archive_->Write(buffer, static_cast<size_t>(n));
  position_ += n;
}

bool WARC::SeekTo(int32_t offset) {
  platform::File& file = AttachedFile();
  if (offset < 0) return false;
  // Buffered bytes belong at the old position; sent after the seek, they would land at the new
  // offset.
  archive_->Flush();
  if (!file.Seek(offset)) throw FileException(FileException::Cause::kSeek, FileName());
  position_ = offset;
  return true;
}

TmpWArc::TmpWArc(const char* path)
    : ownedFile_(platform::env().OpenFile(path, platform::OpenMode::kCreate)) {
  if (!ownedFile_) throw FileException(FileException::Cause::kCreate, path);
  ownedArchive_ = std::make_unique<StoreArchive>(*ownedFile_, path, kArchiveBufferSize);
  Attach(*ownedArchive_);
}

TmpWArc::~TmpWArc() {
  try {
    Close();
  } catch (const FileException&) {
    // Nobody asked: the caller who keeps the file has called Close and seen the failure.
  }
}

void TmpWArc::Close() {
  if (!ownedFile_) return;
  // Ownership moves to locals before anything can throw, so a second Close, or the destructor
  // after a failed one, returns at the check above.
  std::unique_ptr<StoreArchive> archive = std::move(ownedArchive_);
  std::unique_ptr<platform::File> file = std::move(ownedFile_);
  Detach();
  // The file is closed even when the flush fails, so that no handle outlives the archive.
  bool flushed = true;
  try {
    archive->Flush();
  } catch (const FileException&) {
    flushed = false;
  }
  bool closed = file->Close();
  if (!flushed) throw FileException(FileException::Cause::kWrite, archive->fileName());
  if (!closed) throw FileException(FileException::Cause::kClose, archive->fileName());
}

}  // namespace QV
