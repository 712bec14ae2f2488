// A test installation of the source product, made by the test in a scratch folder: the
// editions' registry keys, install folders with "PBoxList.ini", photo-box folders with photo-box
// files and pictures. Also the user's application-data folder, moved into the scratch folder so
// that the account of a test's run is its own.
#ifndef TESTS_EXTRACTION_TEST_INSTALLATION_H_
#define TESTS_EXTRACTION_TEST_INSTALLATION_H_

#include <memory>
#include <optional>
#include <string>

#include "include/run_account.h"
#include "platform/env.h"
#include "tests/support/scratch_folder.h"

namespace testing_support {

// Answers the application-data folder with a folder of the test's, or with none. The test then
// starts as a program of its own would: with nothing left by an earlier test's run.
class AppDataIn : public platform::EnvWrapper {
 public:
  explicit AppDataIn(std::optional<std::string> folder)
      : EnvWrapper(platform::env()), folder_(std::move(folder)), scope_(*this) {}
  std::optional<std::string> SpecialFolderPath(platform::SpecialFolder which) override {
    if (which != platform::SpecialFolder::kApplicationData)
      return target().SpecialFolderPath(which);
    return folder_;
  }
  // Where the account of a run lives in this folder.
  std::string AccountPath() const {
    return folder_.value_or("") + run_account::kFolder + run_account::kFileName;
  }

 private:
  std::optional<std::string> folder_;
  platform::ScopedEnv scope_;
};

// The text of a "PBoxList.ini" with the given "PBox Path" values; a value of none leaves its
// section out.
std::string PhotoBoxListIni(const std::vector<std::optional<std::string>>& paths);

}  // namespace testing_support

#endif  // TESTS_EXTRACTION_TEST_INSTALLATION_H_
