// The real PLMRDataConv.dll, linked at load time as the converter links it: its exports are
// found by name; Start finds a test installation through the real registry, shows its real list
// dialog, where a driver presses Enter as a person would, and leaves the work area; Clean removes
// what the clean-up log in the user's real application-data folder names.
// clang-format off
#include <windows.h>
// clang-format on
#include <gtest/gtest.h>

#include <thread>

#include "include/plmr_data_conv.h"
#include "platform/env.h"
#include "tests/extraction/photo_box_files.h"
#include "tests/extraction/test_installation.h"
#include "tests/extraction/test_registry.h"
#include "tests/support/scratch_folder.h"
#include "tests/windows/window_driver.h"
#include "tests/windows/window_picture.h"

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

std::string CleanupLogPath() {
  auto appData = platform::env().SpecialFolderPath(platform::SpecialFolder::kApplicationData);
  return appData.value_or("") + "\\Kaltor\\Melvato\\cleanup.log";
}

TEST(PlmrDataConvDll, StartFindsTheInstallationAndEnterInTheListDialogStartsIt) {
  ScratchFolder dir;
  std::string install = dir / "Install\\";
  testing_support::MakeFolders(install);
  testing_support::WriteFileBytes(install + "PBoxList.ini",
                                  testing_support::PhotoBoxListIni({dir / "B", dir / "A"}));
  for (std::string name : {"A", "B"}) {
    std::string folder = dir / name + "\\";
    testing_support::MakeFolders(folder);
    testing_support::WritePicture(folder + "pic.jpg");
    testing_support::WritePhotoBox(folder + "box.xpb",
                                   {testing_support::PictureSlot{"pic.jpg", "comment " + name}});
  }
  testing_support::TestRegistry registry(
      testing_support::Regedit4({{"Software\\QRV\\PLMPBox\\path", {{"Install Path", install}}}}));
  platform::env().RemoveFile(CleanupLogPath());

  // The driver reads the dialog and presses Enter; should anything fail, it cancels, so that
  // Start returns and the test reports instead of hanging.
  std::vector<std::string> shown;
  bool pressed = false;
  DWORD thread = GetCurrentThreadId();
  std::thread driver([&] {
    HWND dialog = window_driver::WaitForDialog(thread);
    if (dialog == nullptr) return;
    shown = window_driver::ListItems(GetDlgItem(dialog, 1000));
    window_picture::SaveWindowPicture(dialog, "plmr_data_conv_list_dialog.png");
    pressed = window_driver::PressKey(dialog, VK_RETURN);
    if (!pressed) PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
  });
  int result = Start((dir / "list.txt").c_str());
  driver.join();

  ASSERT_TRUE(pressed) << "the list dialog did not appear or took no key";
  EXPECT_EQ(result, Completed);
  // Shown sorted; processed in the order of discovery.
  EXPECT_EQ(shown, (std::vector<std::string>{dir / "A\\box.xpb", dir / "B\\box.xpb"}));
  EXPECT_EQ(testing_support::ReadFileBytes(dir / "list.txt"),
            "1," + dir / "B\\pic.jpg\r\n" + "1," + dir / "A\\pic.jpg\r\n");
  EXPECT_EQ(testing_support::ReadFileBytes(dir / "A\\_tmp\\pic.jpg.txt"), "comment A");
  EXPECT_EQ(testing_support::ReadFileBytes(CleanupLogPath()),
            dir / "B\\box.xpb\r\n" + dir / "A\\box.xpb\r\n");
  EXPECT_EQ(Clean(), 1);
  EXPECT_FALSE(Exists(dir / "A\\_tmp"));
  EXPECT_FALSE(Exists(dir / "B\\_tmp"));
}

}  // namespace
