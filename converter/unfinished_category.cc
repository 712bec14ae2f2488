#include "converter/unfinished_category.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

#include "converter/file_utils.h"
#include "converter/settings.h"
#include "converter/text_functions.h"
#include "platform/env.h"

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

// The number of a list piece as the registration reads it: its leading digits after an optional
// sign, 0 without digits.
int64_t PieceNumber(const QV_String& piece) {
  const char* p = piece.TextOrEmpty();
  bool negative = *p == '-';
  if (*p == '-' || *p == '+') ++p;
  int64_t number = 0;
  for (; *p >= '0' && *p <= '9'; ++p)
    number = std::min<int64_t>(number * 10 + (*p - '0'), INT32_MAX);
  return negative ? -number : number;
}

// Whether the category file may list the number: it does, or it is there and cannot be read.
bool MayBeListed(int64_t number, const std::string& categoryFile) {
  platform::AttributeLookup found = platform::env().LookUpAttributes(categoryFile);
  if (!found.attributes) return !found.notFound;
  FileBuffer bytes;
  if (!ReadWholeFile(categoryFile.c_str(), bytes)) return true;
  QV_String list = ReadIniString("DATA", "IDTBL", categoryFile.c_str());
  if (list.IsAbsent()) return false;
  for (const QV_String& piece : SplitText(list.Text(), ',')) {
    if (!piece.IsAbsent() && piece.Length() > 0 && PieceNumber(piece) == number) return true;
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

void RemoveUnfinishedCategory() {
  auto folder = RecordFolder();
  if (!folder) return;
  std::string path = *folder + kRecordName;
  FileBuffer record;
  if (!ReadWholeFile(path.c_str(), record)) return;
  StringArray lines;
  SplitLines(lines, record.data());
  if (lines.Count() >= 2 && !lines[0].IsAbsent() && !lines[1].IsAbsent()) {
    std::string category = lines[0].Text();
    bool removable = MayRemove(category, lines[1].Text());
    if (removable) RemoveTree(category.c_str());
    if (removable && FolderExists(category.c_str())) return;  // tried again by the next run
  }
  RemoveFile(path.c_str());
}

}  // namespace QV
