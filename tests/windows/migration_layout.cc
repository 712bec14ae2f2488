/*
 * Prepares the folders a migration run starts from, collects the reports it leaves, and builds the
 * texts its closing message is compared with. The program and the destination are laid out before
 * a run, and the reports are taken after it. The expected texts are read from a settings file
 * through the same runtime functions that fill templates, so no wording is repeated here.
 */
#include "tests/windows/migration_layout.h"

#include <gtest/gtest.h>

#include "platform/env.h"
#include "runtime/messages.h"
#include "runtime/settings.h"
#include "tests/support/scratch_folder.h"

namespace testing_support {

// Both paths must end with a backslash, since file names are appended directly. A failed copy is
// recorded as a test failure under the file's name, and the remaining files are still tried.
void InstallProgram(const std::string& buildBin, const std::string& folder) {
  MakeFolders(folder + "Env\\DataConv");
  for (const char* file :
       {"Albrix2_DataConv.exe", "PLMRDataConv.dll", "Env\\DataConv\\DataConv.ini"}) {
    EXPECT_TRUE(platform::env().CopyFileTo(buildBin + file, folder + file, false)) << file;
  }
}

// Two categories exist beforehand, ids 0 and 1 with folders a00000 and a00001, and the second
// already bears takenTitle. The next free folder is therefore a00002.
void LayDestination(const std::string& appData, const std::string& dataFolder,
                    const std::string& takenTitle) {
  MakeFolders(appData + "\\Albrix\\Albrix2");
  WriteFileBytes(appData + "\\Albrix\\Albrix2\\Albrix2.ini",
                 "[Folder]\r\nDataFolder=" + dataFolder + "\r\n[View]\r\nCategoryView=0\r\n");
  MakeFolders(dataFolder + "a00000");
  MakeFolders(dataFolder + "a00001");
  WriteFileBytes(dataFolder + "Category.ini",
                 "[DATA]\r\nIDTBL=0,1\r\n[ID00000]\r\nTITLE=Family\r\n"
                 "[ID00001]\r\nTITLE=" +
                     takenTitle + "\r\n");
}

// Each report is deleted once read, so a later call returns only newer ones; the map is empty when
// none are found.
std::map<std::string, std::string> TakeReports(const std::string& reportName) {
  platform::Env& env = platform::env();
  std::string documents = *env.SpecialFolderPath(platform::SpecialFolder::kDocuments) + "\\";
  std::map<std::string, std::string> reports;
  if (auto entries = env.ListEntries(documents + reportName + " *.txt")) {
    for (const auto& entry : *entries) {
      reports[documents + entry.name] = ReadFileBytes(documents + entry.name);
      env.RemoveFile(documents + entry.name);
    }
  }
  return reports;
}

namespace {

std::string Message(const std::string& settingsFile, const char* key,
                    std::initializer_list<const char*> fills = {}) {
  QV::QV_String text =
      QV::FormatTemplate(QV::ReadIniString("MESSAGE", key, settingsFile.c_str()), fills);
  // An absent text becomes an empty string.
  return text.IsAbsent() ? std::string() : text.Text();
}

}  // namespace

std::string SuccessMessage(const std::string& settingsFile, const std::string& title,
                           const std::string& pictures, const std::string& comments,
                           const std::string& size) {
  return Message(settingsFile, "SUCCESS_CONVERTED", {title.c_str()}) + "\n\n" +
         Message(settingsFile, "SUCCESS_WHATCAMEOVER",
                 {pictures.c_str(), comments.c_str(), size.c_str()});
}

std::string ShortfallMessage(const std::string& settingsFile, int notOnDisk, int notCopied,
                             int comments, const std::string& reportPath) {
  std::string text = Message(settingsFile, "SHORTFALL_HEAD");
  const std::pair<const char*, int> parts[] = {{"SHORTFALL_NOTONDISK", notOnDisk},
                                               {"SHORTFALL_NOTCOPIED", notCopied},
                                               {"SHORTFALL_COMMENTS", comments}};
  for (const auto& [key, count] : parts) {
    // A count of zero adds no line: 2, 0 and 1 give the first and third parts only. The temporary
    // number string lives until Message has returned.
    if (count > 0) text += "\n" + Message(settingsFile, key, {std::to_string(count).c_str()});
  }
  return text + "\n" + Message(settingsFile, "SHORTFALL_WHERE", {reportPath.c_str()});
}

}  // namespace testing_support
