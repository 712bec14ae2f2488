// A drive letter of a test's own, mapped to a fresh, empty folder. Everything a test lays out on
// the drive can be compared whole before and after a run, and a name that points at the drive's
// root points into the test's folder.
//
// Under Wine the drive is a link in the prefix's "dosdevices" folder, made with the host's own
// "ln"; on Windows it is a substituted drive.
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

 private:
  ScratchFolder folder_;
  std::string root_;
  std::string hostLink_;  // under Wine: the drive's link in the prefix
  std::string error_;
};

}  // namespace testing_support

#endif  // TESTS_WINDOWS_MAPPED_DRIVE_H_
