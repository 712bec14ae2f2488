// An extraction library for tests: Start does what the test scripts (write a list file and work
// folders, answer a result) and both calls are recorded.
#ifndef TESTS_SUPPORT_SCRIPTED_EXTRACTION_LIBRARY_H_
#define TESTS_SUPPORT_SCRIPTED_EXTRACTION_LIBRARY_H_

#include <functional>
#include <string>
#include <vector>

#include "converter/extraction_library.h"
#include "include/plmr_data_conv.h"

namespace testing_support {

class ScriptedExtractionLibrary : public QV::ExtractionLibrary {
 public:
  // Called with the list file's path; answers the StartResult. Unset: the user cancels the list.
  std::function<int(const std::string& listFilePath)> onStart;
  // Called when Clean is; the list file's path is known by then.
  std::function<void()> onClean;

  int Start(const char* listFilePath) override {
    calls.push_back("Start");
    listFilePaths.push_back(listFilePath != nullptr ? listFilePath : "<none>");
    return onStart ? onStart(listFilePaths.back()) : ListCancelled;
  }
  int Clean() override {
    calls.push_back("Clean");
    if (onClean) onClean();
    return 1;
  }

  std::vector<std::string> calls;
  std::vector<std::string> listFilePaths;
};

}  // namespace testing_support

#endif  // TESTS_SUPPORT_SCRIPTED_EXTRACTION_LIBRARY_H_
