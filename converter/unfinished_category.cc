#include "converter/unfinished_category.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "converter/category_file.h"
#include "converter/run_record.h"
#include "platform/env.h"
#include "runtime/file_utils.h"
#include "runtime/text_functions.h"

namespace QV {
namespace {

constexpr char kRecordName[] = "category.log";
constexpr char kCategoryFolderPrefix = 'a';
constexpr int32_t kCategoryNumberDigits = 5;

// One unfinished category: its folder, without a trailing backslash, and its category file.
struct Entry {
  std::string folder;
  std::string categoryFile;
};

// The entries of the record's lines, two lines each; a pair with an empty line names nothing.
std::vector<Entry> EntriesOf(const RunRecord::Lines& lines) {
  std::vector<Entry> entries;
  for (size_t i = 0; i + 1 < lines.size(); i += 2) {
    if (!lines[i].empty() && !lines[i + 1].empty()) entries.push_back({lines[i], lines[i + 1]});
  }
  return entries;
}

RunRecord::Lines LinesOf(const std::vector<Entry>& entries) {
  RunRecord::Lines lines;
  for (const Entry& entry : entries) {
    lines.push_back(entry.folder);
    lines.push_back(entry.categoryFile);
  }
  return lines;
}

std::string WithoutTrailingBackslash(const QV_String& folder) {
  return StripTrailingChar(folder.Text(), '\\').TextOrEmpty();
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
  if (categoryFolder.IsAbsent() || categoryFile.IsAbsent()) return false;
  return RunRecord(kRecordName).Edit([&](RunRecord::Lines& lines) {
    std::vector<Entry> entries = EntriesOf(lines);
    entries.push_back({WithoutTrailingBackslash(categoryFolder), categoryFile.Text()});
    lines = LinesOf(entries);
  });
}

void CloseUnfinishedCategory(const QV_String& categoryFolder) {
  if (categoryFolder.IsAbsent()) return;
  std::string closed = WithoutTrailingBackslash(categoryFolder);
  RunRecord(kRecordName).Edit([&](RunRecord::Lines& lines) {
    std::vector<Entry> entries = EntriesOf(lines);
    std::erase_if(entries, [&](const Entry& entry) { return entry.folder == closed; });
    lines = LinesOf(entries);
  });
}

void RemoveUnfinishedCategory(const QV_String& categoryFile) {
  if (categoryFile.IsAbsent()) return;
  RunRecord(kRecordName).Edit([&](RunRecord::Lines& lines) {
    std::vector<Entry> kept;
    for (Entry& entry : EntriesOf(lines)) {
      // An entry of another destination (the settings changed since) waits for a run of that
      // one: the folder it names is judged only by the category file it belongs to.
      if (platform::CompareNoCase(entry.categoryFile, categoryFile.Text()) != 0) {
        kept.push_back(std::move(entry));
      } else if (MayRemove(entry.folder, entry.categoryFile)) {
        RemoveTree(entry.folder.c_str());
        // Something held a file of it (a viewer, a scanner): the next run tries again.
        if (FolderExists(entry.folder.c_str())) kept.push_back(std::move(entry));
      }
    }
    lines = LinesOf(kept);
  });
}

}  // namespace QV
