#include "converter/unfinished_category.h"

#include <cstdint>
#include <optional>
#include <string>

#include "converter/category_file.h"
#include "platform/env.h"
#include "runtime/file_utils.h"
#include "runtime/text_functions.h"

namespace QV {
namespace {

constexpr char kRecordFolder[] = "\\Kaltor\\Melvato\\";
constexpr char kRecordName[] = "category.log";
constexpr char kCategoryFolderPrefix = 'a';
constexpr int32_t kCategoryNumberDigits = 5;

// None without an application-data folder: then nothing is recorded.
std::optional<std::string> RecordFolder() {
  auto appData = platform::env().SpecialFolderPath(platform::SpecialFolder::kApplicationData);
  if (!appData) return std::nullopt;
  return *appData + kRecordFolder;
}

// The number of a category folder's name "a" and five or more digits; -1 for any other name.
int64_t CategoryNumberOf(const std::string& name) {
  if (name.size() < 1 + kCategoryNumberDigits || name.size() > 1 + 9 ||
      name[0] != kCategoryFolderPrefix) {
    return -1;
  }
  int64_t number = 0;
  for (size_t i = 1; i < name.size(); ++i) {
    if (name[i] < '0' || name[i] > '9') return -1;
    number = number * 10 + (name[i] - '0');
  }
  return number;
}

// Whether the category file may list the number: it does, or it is there and cannot be read.
bool MayBeListed(int64_t number, const std::string& categoryFile) {
  std::optional<CategoryFile> categories = CategoryFile::Read(categoryFile.c_str());
  if (!categories) return true;
  for (int32_t listed : categories->ListedNumbers()) {
    if (listed == number) return true;
  }
  return false;
}

// Whether the recorded folder may go: a category folder in the data folder of the recorded
// category file, which that file does not list.
bool MayRemove(const std::string& folder, const std::string& categoryFile) {
  std::string dataFolder = ParentPath(categoryFile.c_str()).TextOrEmpty();
  QV_String folderParent = ParentPath(folder.c_str());
  if (dataFolder.empty() || folderParent.IsAbsent() || dataFolder != folderParent.Text()) {
    return false;
  }
  int64_t number = CategoryNumberOf(folder.substr(dataFolder.size()));
  return number >= 0 && !MayBeListed(number, categoryFile);
}

}  // namespace

bool RecordUnfinishedCategory(const QV_String& categoryFolder, const QV_String& categoryFile) {
  platform::Env& env = platform::env();
  auto folder = RecordFolder();
  if (!folder || categoryFolder.IsAbsent() || categoryFile.IsAbsent()) return false;
  env.MakeFolderPath(*folder);  // if this fails, creating the record fails next
  std::string text = std::string(StripTrailingChar(categoryFolder.Text(), '\\').TextOrEmpty()) +
                     "\r\n" + categoryFile.Text() + "\r\n";
  auto file = env.OpenFile(*folder + kRecordName, platform::OpenMode::kCreate);
  if (!file) return false;
  bool written = file->Write(text.data(), text.size());
  return file->Close() && written;
}

void CloseUnfinishedCategory() {
  if (auto folder = RecordFolder()) RemoveFile((*folder + kRecordName).c_str());
}

void RemoveUnfinishedCategory(const QV_String& categoryFile) {
  auto folder = RecordFolder();
  if (!folder || categoryFile.IsAbsent()) return;
  std::string path = *folder + kRecordName;
  FileBuffer record;
  if (!ReadWholeFile(path.c_str(), record)) return;
  StringArray lines;
  SplitLines(lines, record.data());
  if (lines.Count() >= 2 && !lines[0].IsAbsent() && !lines[1].IsAbsent()) {
    // A record of another destination (the settings changed since) waits for a run of that one:
    // the folder it names is judged only by the category file it belongs to.
    if (!lines[1].EqualsNoCase(categoryFile)) return;
    std::string category = lines[0].Text();
    bool removable = MayRemove(category, lines[1].Text());
    if (removable) RemoveTree(category.c_str());
    if (removable && FolderExists(category.c_str())) return;  // tried again by the next run
  }
  RemoveFile(path.c_str());
}

}  // namespace QV
