// A fresh, empty folder for one test, in Windows terms, removed with everything in it when the
// test ends. Tests build their fixtures in it with the one-line helpers below.
#ifndef TESTS_SUPPORT_SCRATCH_FOLDER_H_
#define TESTS_SUPPORT_SCRATCH_FOLDER_H_

#include <string>

namespace testing_support {

class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  // The folder's path with a trailing backslash.
  const std::string& path() const { return path_; }
  // The path of a name inside the folder.
  std::string operator/(const std::string& name) const { return path_ + name; }

 private:
  std::string path_;
};

// Writes bytes to a file, replacing it; fails the test when that is impossible.
void WriteFileBytes(const std::string& path, const std::string& bytes);
// The bytes of a file; fails the test when it cannot be read.
std::string ReadFileBytes(const std::string& path);
void MakeFolders(const std::string& path);  // every missing level
bool Exists(const std::string& path);
// Removes a folder with everything in it (a link is removed as itself, never followed).
void RemoveFolderTree(const std::string& folder);
// Sets or clears the read-only attribute of a file, as a user would in its properties.
void SetReadOnly(const std::string& path, bool readOnly);
// Gives an existing file a second name (a hard link), as backup tools and users leave them:
// both names are one file, and writing through either changes it.
void MakeHardLink(const std::string& link, const std::string& file);

}  // namespace testing_support

#endif  // TESTS_SUPPORT_SCRATCH_FOLDER_H_
