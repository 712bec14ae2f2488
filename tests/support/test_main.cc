// The main of every test program. On the host, each run gets a root of its own for the drive
// folders (made fresh here, removed at the end), so that no test passes or fails by what an
// earlier run or another test program left: "D:\" exists only once a test makes it. Programs
// that the tests start find the same root through the environment.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/host/host_paths.h"
#endif

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
#ifdef _WIN32
  return RUN_ALL_TESTS();
#else
  std::string root = platform::host::MakeFreshRoot();
  if (root.empty()) return 1;
  platform::host::SetRoot(root);
  setenv(platform::host::kRootVariable, root.c_str(), 1);
  int result = RUN_ALL_TESTS();
  std::error_code ignored;
  std::filesystem::remove_all(root, ignored);
  return result;
#endif
}
