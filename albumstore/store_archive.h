// The file layer under the file archives: QV::StoreArchive, a buffered serialisation archive in
// store mode over an open file, and QV::FileException, which that layer throws when the file
// cannot be created, read, written, positioned or closed.
//
// Failures are exceptions here, not values, because the format writers emit field after field
// through QV::ARCBase without checking each one; the exception makes sure a failed write never
// passes for a short but finished file.
#ifndef ALBUMSTORE_STORE_ARCHIVE_H_
#define ALBUMSTORE_STORE_ARCHIVE_H_

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/env.h"

namespace QV {

class FileException : public std::runtime_error {
 public:
  enum class Cause { kCreate, kRead, kWrite, kSeek, kClose };

  FileException(Cause cause, const std::string& path);

  Cause cause() const { return cause_; }
  const std::string& path() const { return path_; }

 private:
  Cause cause_;
  std::string path_;
};

// Collects written bytes in a buffer that goes to the file when it is full or flushed. The file
// stays the caller's; the name is only for the exceptions.
class StoreArchive {
 public:
  StoreArchive(platform::File& file, std::string fileName, size_t bufferSize);
  StoreArchive(const StoreArchive&) = delete;
  StoreArchive& operator=(const StoreArchive&) = delete;

  void Write(const void* bytes, size_t n);
  // Sends the buffered bytes to the file.
  void Flush();

  platform::File& file() { return file_; }
  const std::string& fileName() const { return fileName_; }
  // How many bytes have reached the file through this archive.
  int64_t flushedBytes() const { return flushed_; }

 private:
  platform::File& file_;
  std::string fileName_;
  std::vector<char> buffer_;
  size_t used_ = 0;
  int64_t flushed_ = 0;
};

}  // namespace QV

#endif  // ALBUMSTORE_STORE_ARCHIVE_H_
