// The registry below HKEY_CURRENT_USER for one test, from a REGEDIT4 text: imported into the real
// registry with "regedit /s" in the Windows build, read by the host stand-in on the host. The
// keys it wrote are deleted again when it goes.
#ifndef TESTS_EXTRACTION_TEST_REGISTRY_H_
#define TESTS_EXTRACTION_TEST_REGISTRY_H_

#include <string>
#include <utility>
#include <vector>

#include "tests/support/scratch_folder.h"

namespace testing_support {

// One key below HKEY_CURRENT_USER with its string values, and values of other types written as
// REGEDIT4 data (dword:..., hex:...).
struct RegistryKeyText {
  std::string path;  // e.g. "Software\\QRV\\PLMPBox\\path"
  std::vector<std::pair<std::string, std::string>> strings = {};
  std::vector<std::pair<std::string, std::string>> rawValues = {};
};

// The REGEDIT4 text of the keys, in code page 932 as regedit reads it.
std::string Regedit4(const std::vector<RegistryKeyText>& keys);

class TestRegistry {
 public:
  explicit TestRegistry(const std::string& regedit4Text);
  ~TestRegistry();
  TestRegistry(const TestRegistry&) = delete;
  TestRegistry& operator=(const TestRegistry&) = delete;

 private:
  ScratchFolder folder_;
  std::vector<std::string> topKeys_;  // Software\X of every key written
};

}  // namespace testing_support

#endif  // TESTS_EXTRACTION_TEST_REGISTRY_H_
