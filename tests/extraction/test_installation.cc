/*
 * Builds INI text whose section numbers are positions in the input: {a, none, b} gives PBox0 and
 * PBox2.
 */
#include "tests/extraction/test_installation.h"

namespace testing_support {

std::string PhotoBoxListIni(const std::vector<std::optional<std::string>>& paths) {
  std::string text;
  for (size_t i = 0; i < paths.size(); ++i) {
    if (!paths[i]) continue;
    text += "[PBox" + std::to_string(i) + "]\r\nPBox Path=" + *paths[i] + "\r\n";
  }
  return text;
}

}  // namespace testing_support
