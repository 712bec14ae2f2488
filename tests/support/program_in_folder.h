// Pretends the program runs from a folder of the test's, so that its settings folder
// ("Env\DataConv\" beside the program) is there, made and empty.
#ifndef TESTS_SUPPORT_PROGRAM_IN_FOLDER_H_
#define TESTS_SUPPORT_PROGRAM_IN_FOLDER_H_

#include <string>

#include "platform/env.h"
#include "tests/support/scratch_folder.h"

namespace testing_support {

class ProgramInFolder : public platform::EnvWrapper {
 public:
  explicit ProgramInFolder(const std::string& folder)
      : EnvWrapper(platform::env()), module_(folder + "Albrix2_DataConv.exe"), scope_(*this) {
    MakeFolders(folder + "Env\\DataConv");
  }
  std::string ModulePath() override { return module_; }

 private:
  std::string module_;
  platform::ScopedEnv scope_;
};

}  // namespace testing_support

#endif  // TESTS_SUPPORT_PROGRAM_IN_FOLDER_H_
