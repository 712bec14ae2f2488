#include "converter/migration_history.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <map>
#include <optional>
#include <unordered_map>

#include "converter/category_registration.h"
#include "converter/run_record.h"
#include "platform/env.h"
#include "runtime/file_utils.h"
#include "runtime/text_functions.h"

namespace QV {
namespace {

constexpr char kRecordName[] = "migrations.log";
constexpr char kSeparator = '\t';

struct Entry {
  std::string categoryFile;
  int32_t number = -1;
  std::string date;
  std::string photoBox;
};

std::optional<Entry> EntryOf(const std::string& line) {
  std::vector<std::string> fields;
  for (size_t from = 0;;) {
    size_t tab = line.find(kSeparator, from);
    fields.push_back(line.substr(from, tab == std::string::npos ? tab : tab - from));
    if (tab == std::string::npos) break;
    from = tab + 1;
  }
  if (fields.size() != 4 || fields[1].empty() ||
      fields[1].find_first_not_of("0123456789") != std::string::npos || fields[1].size() > 9) {
    return std::nullopt;
  }
  return Entry{fields[0], std::stoi(fields[1]), fields[2], fields[3]};
}

std::string LineOf(const Entry& entry) {
  return entry.categoryFile + kSeparator + std::to_string(entry.number) + kSeparator + entry.date +
         kSeparator + entry.photoBox;
}

std::string Today() {
  std::time_t now = std::time(nullptr);
  char text[16] = "";
  if (const std::tm* local = std::localtime(&now))
    std::strftime(text, sizeof text, "%Y-%m-%d", local);
  return text;
}

// The destination's categories that still hold what was migrated into them: listed in the
// category file, with their folder in the data folder.
class ShownCategories {
 public:
  explicit ShownCategories(const DestinationPaths& paths)
      : categoryFile_(CategoryFilePath(paths).TextOrEmpty()),
        upperCategoryFile_(platform::env().ToUpper(categoryFile_)),
        dataFolder_(AddTrailingChar(paths.dataFolder.TextOrEmpty(), '\\').TextOrEmpty()),
        listed_(ListedCategoryNumbers(paths)) {}

  bool OfThisDestination(const Entry& entry) const {
    // Without regard to case, as Windows names files.
    return platform::env().ToUpper(entry.categoryFile) == upperCategoryFile_;
  }
  bool Shows(const Entry& entry) const {
    if (!OfThisDestination(entry)) return false;
    if (std::find(listed_.begin(), listed_.end(), entry.number) == listed_.end()) return false;
    // Each category's folder is asked for once: the entries of one run share it.
    auto known = folderThere_.find(entry.number);
    if (known != folderThere_.end()) return known->second;
    char folder[16];
    std::snprintf(folder, sizeof folder, "a%05d", static_cast<int>(entry.number));
    bool there = FolderExists((dataFolder_ + folder).c_str());
    folderThere_.emplace(entry.number, there);
    return there;
  }
  const std::string& categoryFile() const { return categoryFile_; }

 private:
  std::string categoryFile_;
  std::string upperCategoryFile_;
  std::string dataFolder_;
  std::vector<int32_t> listed_;
  mutable std::map<int32_t, bool> folderThere_;
};

}  // namespace

std::vector<EarlierMigration> EarlierMigrations(const DestinationPaths& paths,
                                                const std::vector<std::string>& photoBoxes) {
  std::vector<Entry> entries;
  for (const std::string& line : RunRecord(kRecordName).Read().value_or(RunRecord::Lines())) {
    if (auto entry = EntryOf(line)) entries.push_back(std::move(*entry));
  }
  if (entries.empty()) return {};
  // The latest date of each photo box the destination still shows, by its name in upper case:
  // each name is upper-cased once, where comparing every box with every entry would ask the
  // system for both in upper case at each of thousands of comparisons.
  ShownCategories shown(paths);
  platform::Env& env = platform::env();
  std::unordered_map<std::string, std::string> latest;
  for (const Entry& entry : entries) {
    if (!shown.Shows(entry)) continue;
    std::string& date = latest[env.ToUpper(entry.photoBox)];
    if (entry.date > date) date = entry.date;
  }
  std::vector<EarlierMigration> earlier;
  if (latest.empty()) return earlier;
  for (const std::string& box : photoBoxes) {
    auto found = latest.find(env.ToUpper(box));
    if (found != latest.end()) earlier.push_back({box, found->second});
  }
  return earlier;
}

bool RecordMigration(const DestinationPaths& paths, int32_t categoryNumber,
                     const std::vector<std::string>& photoBoxes) {
  ShownCategories shown(paths);
  std::string date = Today();
  return RunRecord(kRecordName, RunRecord::Durability::kLeftToTheSystem)
      .Edit([&](RunRecord::Lines& lines) {
        RunRecord::Lines kept;
        for (const std::string& line : lines) {
          std::optional<Entry> entry = EntryOf(line);
          if (!entry) continue;
          // The new category is listed by now; an entry of a category the user deleted goes,
          // and so does one of an earlier category of the new one's number: that number was
          // free, so the category it named was deleted, whatever has taken the number since.
          if (shown.OfThisDestination(*entry) &&
              (entry->number == categoryNumber || !shown.Shows(*entry))) {
            continue;
          }
          kept.push_back(line);
        }
        for (const std::string& box : photoBoxes) {
          kept.push_back(LineOf({shown.categoryFile(), categoryNumber, date, box}));
        }
        lines = std::move(kept);
      });
}

}  // namespace QV
