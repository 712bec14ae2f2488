// The converter's file operations, thin over the operating system but with the decisions its
// callers rely on: read-only files are made writable before they are deleted and after they
// are copied, a whole file always comes back with a terminating zero byte, and folder trees
// are removed from the bottom up without ever following a link out of the tree.
#ifndef RUNTIME_FILE_UTILS_H_
#define RUNTIME_FILE_UTILS_H_

#include <cstdint>

#include "platform/env.h"
#include "runtime/text_functions.h"

namespace QV {

// The destination of ReadWholeFile: a block whose data starts on a 32-byte boundary and holds
// the file's bytes and a zero byte. The block is reused for a file of the same length.
class FileBuffer {
 public:
  static constexpr uintptr_t kAlignment = 32;

  FileBuffer() = default;
  ~FileBuffer();
  FileBuffer(const FileBuffer&) = delete;
  FileBuffer& operator=(const FileBuffer&) = delete;

  char* data() const { return data_; }
  int32_t size() const { return size_; }  // file length + 1; 0 before the first read

 private:
  friend bool ReadWholeFile(const char* path, FileBuffer& buffer);
  void Resize(int32_t size);

  char* raw_ = nullptr;
  char* data_ = nullptr;
  int32_t size_ = 0;
};

// The length of a file that can be opened for reading; false otherwise, or when it does not
// fit a 32-bit signed length.
bool FileLength(const char* path, int32_t& length);
// Reads the whole file into the buffer with a zero byte after it. False when the file cannot be
// opened or is not read in full.
bool ReadWholeFile(const char* path, FileBuffer& buffer);
// Clears the read-only attribute and deletes the file; failures are ignored.
void RemoveFile(const char* path);
// Replaces target by a copy of source and makes the copy writable. False when the copy failed,
// which leaves the target deleted. The copy tells progress how far it has come, as the seam's.
bool CopyFileReplace(const char* source, const char* target,
                     const platform::CopyProgress& progress = nullptr);
// Deletes everything inside the folder, then the folder itself; whatever cannot be deleted
// stays. A link, inside the tree or the folder itself, is removed as a link and never
// followed. Always true.
bool RemoveTree(const char* folder);
// True when the path (with or without a trailing backslash) names an existing folder.
bool FolderExists(const char* path);
// The names of the entries matching the pattern: folders other than "." and ".." when
// foldersOnly, else files. False when nothing matches or the folder cannot be searched.
bool ListFolder(StringArray& names, const char* pattern, bool foldersOnly);

}  // namespace QV

#endif  // RUNTIME_FILE_UTILS_H_
