// The real PLMRDataConv.dll, linked at load time as the converter links it: its exports are
// found by name, and Clean removes what the clean-up log in the user's real application-data
// folder names. Start shows the real list dialog and is driven by the window tests.
#include <gtest/gtest.h>
#include <windows.h>

#include "include/plmr_data_conv.h"
#include "platform/env.h"
#include "tests/support/scratch_folder.h"

namespace {

using testing_support::Exists;
using testing_support::ScratchFolder;

TEST(PlmrDataConvDll, ExportsStartAndCleanByName) {
  HMODULE dll = GetModuleHandleA("PLMRDataConv.dll");
  ASSERT_NE(dll, nullptr);
  EXPECT_EQ(reinterpret_cast<void*>(GetProcAddress(dll, "Start")), reinterpret_cast<void*>(&Start));
  EXPECT_EQ(reinterpret_cast<void*>(GetProcAddress(dll, "Clean")), reinterpret_cast<void*>(&Clean));
}

TEST(PlmrDataConvDll, CleanRemovesTheWorkFoldersTheLogNames) {
  auto appData = platform::env().SpecialFolderPath(platform::SpecialFolder::kApplicationData);
  ASSERT_TRUE(appData);
  std::string log = *appData + "\\Kaltor\\Melvato\\cleanup.log";
  platform::env().RemoveFile(log);
  EXPECT_EQ(Clean(), 0);

  ScratchFolder dir;
  testing_support::MakeFolders(dir / "Box\\_tmp");
  testing_support::WriteFileBytes(dir / "Box\\_tmp\\pic.jpg.txt", "comment");
  testing_support::MakeFolders(*appData + "\\Kaltor\\Melvato");
  testing_support::WriteFileBytes(log, dir / "Box\\box.xpb\r\n");
  EXPECT_EQ(Clean(), 1);
  EXPECT_FALSE(Exists(dir / "Box\\_tmp"));
  EXPECT_FALSE(Exists(log));
  EXPECT_EQ(Clean(), 0);
}

}  // namespace
