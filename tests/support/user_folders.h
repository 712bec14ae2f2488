// Pretends the user's application-data and documents folders are "AppData" and "Documents" in
// a folder of the test's, so that what a run leaves there (records for the next run, the report)
// is the test's alone.
#ifndef TESTS_SUPPORT_USER_FOLDERS_H_
#define TESTS_SUPPORT_USER_FOLDERS_H_

#include <optional>
#include <string>

#include "platform/env.h"
#include "tests/support/scratch_folder.h"

namespace testing_support {

class UserFolders : public platform::EnvWrapper {
 public:
  // root ends with a backslash.
  explicit UserFolders(std::string root)
      : EnvWrapper(platform::env()), root_(std::move(root)), scope_(*this) {
    MakeFolders(root_ + "AppData");
    MakeFolders(root_ + "Documents");
  }
  std::optional<std::string> SpecialFolderPath(platform::SpecialFolder which) override {
    bool appData = which == platform::SpecialFolder::kApplicationData;
    return root_ + (appData ? "AppData" : "Documents");
  }

 private:
  std::string root_;
  platform::ScopedEnv scope_;
};

}  // namespace testing_support

#endif  // TESTS_SUPPORT_USER_FOLDERS_H_
