// A drive letter of a test's own, mapped to a fresh, empty folder, and links made in it the way
// the host makes them. Everything a test lays out on the drive can be compared whole before and
// after a run, and a name that points at the drive's root points into the test's folder.
//
// Under Wine the drive is a link in the prefix's "dosdevices" folder and a folder link is a
// symbolic link of the host, made with the host's own "ln": Wine makes neither itself. On
// Windows the drive is a substituted drive and a link a symbolic link.
#ifndef TESTS_WINDOWS_MAPPED_DRIVE_H_
#define TESTS_WINDOWS_MAPPED_DRIVE_H_

#include <string>

#include "tests/support/scratch_folder.h"

namespace testing_support {

class MappedDrive {
 public:
  MappedDrive();
  ~MappedDrive();
  MappedDrive(const MappedDrive&) = delete;
  MappedDrive& operator=(const MappedDrive&) = delete;

  // False when no drive could be made; the reason is in error().
  bool ok() const { return !root_.empty(); }
  const std::string& error() const { return error_; }
  // The drive's root, "P:\" for drive P.
  const std::string& root() const { return root_; }
  char letter() const { return root_.empty() ? '\0' : root_[0]; }

  // Makes `link` (a path on the drive) a link to the folder `target` (likewise) as the host
  // makes it; false when that cannot be done.
  bool MakeFolderLink(const std::string& link, const std::string& target);
  // Removes a link made by MakeFolderLink, and only the link.
  void RemoveLink(const std::string& link);

 private:
  ScratchFolder folder_;
  std::string root_;
  std::string hostLink_;  // under Wine: the drive's link in the prefix
  std::string error_;
};

}  // namespace testing_support

#endif  // TESTS_WINDOWS_MAPPED_DRIVE_H_
