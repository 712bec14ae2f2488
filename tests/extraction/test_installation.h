// A test installation of the source product, made by the test in a scratch folder: the
// editions' registry keys, install folders with "PBoxList.ini", photo-box folders with photo-box
// files and pictures. Also the user's application-data folder, moved into the scratch folder so
// that the clean-up log of a test is its own.
#ifndef TESTS_EXTRACTION_TEST_INSTALLATION_H_
#define TESTS_EXTRACTION_TEST_INSTALLATION_H_

#include <memory>
#include <optional>
#include <string>

#include "extraction/made_work_folders.h"
#include "platform/env.h"
#include "tests/support/scratch_folder.h"

namespace testing_support {

// Answers the application-data folder with a folder of the test's, or with none. The test then
// starts as a program of its own would: with nothing made by an earlier test's run to clean.
class AppDataIn : public platform::EnvWrapper {
 public:
  explicit AppDataIn(std::optional<std::string> folder)
      : EnvWrapper(platform::env()), folder_(std::move(folder)), scope_(*this) {
    extraction::MadeWorkFolders::OfThisProcess().Forget();
  }
  std::optional<std::string> SpecialFolderPath(platform::SpecialFolder which) override {
    if (which != platform::SpecialFolder::kApplicationData)
      return target().SpecialFolderPath(which);
    return folder_;
  }
  // Where the clean-up log of this folder lives.
  std::string LogPath() const { return folder_.value_or("") + "\\Kaltor\\Melvato\\cleanup.log"; }

 private:
  std::optional<std::string> folder_;
  platform::ScopedEnv scope_;
};

// The text of a "PBoxList.ini" with the given "PBox Path" values; a value of none leaves its
// section out.
std::string PhotoBoxListIni(const std::vector<std::optional<std::string>>& paths);

}  // namespace testing_support

#endif  // TESTS_EXTRACTION_TEST_INSTALLATION_H_
