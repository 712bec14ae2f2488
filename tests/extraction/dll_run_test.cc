// The real PLMRDataConv.dll, linked at load time as the converter links it: its exports are
// found by name; Start finds a test installation through the real registry, shows its real list
// dialog, where a driver presses Enter as a person would, and writes the list file; Clean removes
// the account that it left in the user's real application-data folder.
// clang-format off
#include <windows.h>
// clang-format on
#include <gtest/gtest.h>

#include <thread>

#include "include/plmr_data_conv.h"
#include "include/run_account.h"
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

std::string AccountPath() {
  auto appData = platform::env().SpecialFolderPath(platform::SpecialFolder::kApplicationData);
  return appData.value_or("") + run_account::kFolder + run_account::kFileName;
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
            "2," + dir / "B\\pic.jpg\tcomment B\r\n" + "2," + dir / "A\\pic.jpg\tcomment A\r\n");
  // Clean removes the account that no program took.
  EXPECT_TRUE(Exists(AccountPath()));
  EXPECT_EQ(Clean(), 1);
  EXPECT_FALSE(Exists(AccountPath()));
}

}  // namespace
