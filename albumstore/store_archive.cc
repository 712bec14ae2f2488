/*
 * Gathers small writes into a fixed buffer and passes them to the file in larger ones. Destruction
 * does not flush, so the last bytes need an explicit Flush, as in TmpWArc::Close.
 */
#include "albumstore/store_archive.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace QV {
namespace {

const char* Describe(FileException::Cause cause) {
  switch (cause) {
    case FileException::Cause::kCreate:
      return "cannot create";
    case FileException::Cause::kRead:
      return "cannot read";
    case FileException::Cause::kWrite:
      return "cannot write";
    case FileException::Cause::kSeek:
      return "cannot position in";
    case FileException::Cause::kClose:
      return "cannot close";
  }
  return "cannot use";
}

}  // namespace

FileException::FileException(Cause cause, const std::string& path)
    : std::runtime_error(std::string(Describe(cause)) + " " + path), cause_(cause), path_(path) {}

// At least one byte of buffer, since with none Write would loop forever on empty chunks.
StoreArchive::StoreArchive(platform::File& file, std::string fileName, size_t bufferSize)
    : file_(file), fileName_(std::move(fileName)), buffer_(std::max<size_t>(bufferSize, 1)) {}

void StoreArchive::Write(const void* bytes, size_t n) {
  const char* p = static_cast<const char*>(bytes);
  while (n > 0) {
    // A full buffer waits for the next byte. With 8 of 10 bytes used, writing 5 stores 2, flushes,
    // then stores 3.
    if (used_ == buffer_.size()) Flush();
    size_t chunk = std::min(n, buffer_.size() - used_);
    std::memcpy(buffer_.data() + used_, p, chunk);
    used_ += chunk;
    p += chunk;
    n -= chunk;
  }
}

void StoreArchive::Flush() {
  if (used_ == 0) return;
  // On failure the counters stay as they were, so a later Flush tries the same bytes again.
  if (!file_.Write(buffer_.data(), used_)) {
    throw FileException(FileException::Cause::kWrite, fileName_);
  }
  flushed_ += static_cast<int64_t>(used_);
  used_ = 0;
}

}  // namespace QV
