// The path helpers of the extraction library: small functions on byte-string paths in the system
// code page. A trail byte of a double-byte character may equal 0x5C, the backslash, so every scan
// for a separator steps over double-byte characters.
#ifndef EXTRACTION_PATH_HELPERS_H_
#define EXTRACTION_PATH_HELPERS_H_

#include <cstddef>
#include <string>

namespace extraction {

// The fixed path buffers of the library.
inline constexpr size_t kPathBufferSize = 260;

// What GetPathKind finds at a path.
enum class PathKind {
  Unreadable = 0,   // attributes cannot be read for another reason than "file not found"
  OfflineFile = 1,  // a file whose contents are not on this machine
  Missing = 2,      // the file system says the file does not exist
  File = 3,
  Folder = 4,
};

// Backslash, slash and colon: anything that ends a drive or folder part.
bool IsPathSeparator(char ch);
// A last character that is a backslash or a slash (a colon does not count).
bool HasTrailingSeparator(const std::string& path);
// The part after the last separator; the whole path when there is none.
std::string FileNameOf(const std::string& path);
// The path without FileNameOf(path), so it keeps its trailing separator.
std::string DirectoryOf(const std::string& path);
// Appends one backslash unless the path ends with a backslash or slash.
void AppendSeparator(std::string& path);
// The same on a NUL-terminated buffer of kPathBufferSize bytes; false, and the buffer unchanged,
// when there is no room for the backslash.
bool AppendSeparator(char (&path)[kPathBufferSize]);
PathKind GetPathKind(const std::string& path);

// The path with every slash made a backslash. The system takes both for separators, but the
// converter cuts the list file's paths at backslashes alone.
std::string WithBackslashes(std::string path);
// The one form in which the library lists, extracts and writes a photo-box path, and by which it
// tells two paths apart: absolute, with backslashes, no separator doubled, as the system's
// full-path function forms it, of any length. When the system cannot form it, the path as given
// with its separators made single backslashes.
std::string FullPath(const std::string& path);
// FullPath of a folder: it ends with exactly one backslash.
std::string FullFolderPath(std::string folder);

}  // namespace extraction

#endif  // EXTRACTION_PATH_HELPERS_H_
