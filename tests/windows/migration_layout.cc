/*
 * Builds on disk what one migration run starts from and gathers the reports it leaves.
 * InstallProgram and LayDestination go before the run, TakeReports after it, or before it to clear
 * older reports away. A file that fails to copy is recorded as a test failure, and the remaining
 * copies still go on.
 */
#include "tests/windows/migration_layout.h"

#include <gtest/gtest.h>

#include "platform/env.h"
#include "tests/support/scratch_folder.h"

namespace testing_support {

void InstallProgram(const std::string& buildBin, const std::string& folder) {
  MakeFolders(folder + "Env\\DataConv");
  for (const char* file :
       {"Albrix2_DataConv.exe", "PLMRDataConv.dll", "Env\\DataConv\\DataConv.ini"}) {
    EXPECT_TRUE(platform::env().CopyFileTo(buildBin + file, folder + file, false)) << file;
  }
}

void LayDestination(const std::string& appData, const std::string& dataFolder,
                    const std::string& takenTitle) {
  MakeFolders(appData + "\\Albrix\\Albrix2");
  WriteFileBytes(appData + "\\Albrix\\Albrix2\\Albrix2.ini",
                 "[Folder]\r\nDataFolder=" + dataFolder + "\r\n[View]\r\nCategoryView=0\r\n");
  // Folders, table and sections share their numbers: entry 1 of IDTBL is folder a00001 and section
  // [ID00001].
  MakeFolders(dataFolder + "a00000");
  MakeFolders(dataFolder + "a00001");
  WriteFileBytes(dataFolder + "Category.ini",
                 "[DATA]\r\nIDTBL=0,1\r\n[ID00000]\r\nTITLE=Family\r\n"
                 "[ID00001]\r\nTITLE=" +
                     takenTitle + "\r\n");
}

std::map<std::string, std::string> TakeReports(const std::string& reportName) {
  platform::Env& env = platform::env();
  std::string documents = *env.SpecialFolderPath(platform::SpecialFolder::kDocuments) + "\\";
  std::map<std::string, std::string> reports;
  // When the listing yields nothing, the map stays empty and no failure is recorded.
  if (auto entries = env.ListEntries(documents + reportName + " *.txt")) {
    for (const auto& entry : *entries) {
      reports[documents + entry.name] = ReadFileBytes(documents + entry.name);
      env.RemoveFile(documents + entry.name);
    }
  }
  return reports;
}

}  // namespace testing_support
