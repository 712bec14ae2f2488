#include "converter/migration_history.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <map>
#include <set>
#include <string_view>

#include "converter/category_file.h"
#include "converter/category_registration.h"
#include "converter/run_record.h"
#include "platform/env.h"
#include "runtime/file_utils.h"
#include "runtime/settings.h"
#include "runtime/text_functions.h"

namespace QV {
namespace {

constexpr char kRecordName[] = "migrations.log";
constexpr char kSeparator = '\t';
constexpr size_t kFields = 9;

struct Entry {
  std::string categoryFile;
  int32_t number = -1;
  std::string categoryTitle;
  std::string date;
  std::string albumTitle;
  PictureFacts facts;
  std::string commentDigest;
  std::string picture;
};

bool IsNumber(const std::string& text, size_t digits) {
  return !text.empty() && text.size() <= digits &&
         text.find_first_not_of("0123456789") == std::string::npos;
}

// A line of this record's kind; none for a line of another (the record of an earlier version
// kept a line per photo box, and is read no more).
std::optional<Entry> EntryOf(const std::string& line) {
  std::vector<std::string> fields;
  for (size_t from = 0;;) {
    size_t tab = line.find(kSeparator, from);
    fields.push_back(line.substr(from, tab == std::string::npos ? tab : tab - from));
    if (tab == std::string::npos) break;
    from = tab + 1;
  }
  if (fields.size() != kFields || !IsNumber(fields[1], 9) || !IsNumber(fields[5], 19) ||
      !IsNumber(fields[6], 19) || fields[8].empty()) {
    return std::nullopt;
  }
  return Entry{fields[0], std::stoi(fields[1]),
               fields[2], fields[3],
               fields[4], {std::stoull(fields[5]), std::stoull(fields[6])},
               fields[7], fields[8]};
}

std::string LineOf(const Entry& entry) {
  std::string line;
  for (const std::string& field :
       {entry.categoryFile, std::to_string(entry.number), entry.categoryTitle, entry.date,
        entry.albumTitle, std::to_string(entry.facts.size), std::to_string(entry.facts.lastWrite),
        entry.commentDigest}) {
    line += field + kSeparator;
  }
  return line + entry.picture;
}

// What a picture is known by, whatever the letter case of its path.
std::string KeyOf(const std::string& upperPath, const PictureFacts& facts,
                  const std::string& commentDigest) {
  return upperPath + kSeparator + std::to_string(facts.size) + kSeparator +
         std::to_string(facts.lastWrite) + kSeparator + commentDigest;
}

std::string Today() {
  std::time_t now = std::time(nullptr);
  char text[16] = "";
  if (const std::tm* local = std::localtime(&now))
    std::strftime(text, sizeof text, "%Y-%m-%d", local);
  return text;
}

// The destination's categories as they are now, each looked at once: the entries of one run
// share their category.
class CurrentCategories {
 public:
  explicit CurrentCategories(const DestinationPaths& paths)
      : categoryFile_(CategoryFilePath(paths).TextOrEmpty()),
        upperCategoryFile_(platform::env().ToUpper(categoryFile_)),
        dataFolder_(AddTrailingChar(paths.dataFolder.TextOrEmpty(), '\\').TextOrEmpty()),
        albumListName_(ReadSetting("SYSTEM", "ConfigFileNameInCategory").TextOrEmpty()),
        categories_(CategoryFile::Read(categoryFile_.c_str())) {
    if (categories_) listed_ = categories_->ListedNumbers();
  }

  bool OfThisDestination(const Entry& entry) const {
    // Without regard to case, as Windows names files.
    return platform::env().ToUpper(entry.categoryFile) == upperCategoryFile_;
  }
  // Whether the entry's category is still the one its picture went into.
  bool StillHolds(const Entry& entry) const {
    if (!OfThisDestination(entry) || !Lists(entry.number)) return false;
    const Category& category = Look(entry.number);
    return category.there && (category.title == entry.categoryTitle ||
                              category.albumTitles.count(entry.albumTitle) != 0);
  }
  const std::string& categoryFile() const { return categoryFile_; }

 private:
  struct Category {
    bool there = false;  // its folder is in the data folder
    std::optional<std::string> title;
    std::set<std::string> albumTitles;
  };

  bool Lists(int32_t number) const {
    return std::find(listed_.begin(), listed_.end(), number) != listed_.end();
  }

  const Category& Look(int32_t number) const {
    auto known = looked_.find(number);
    if (known != looked_.end()) return known->second;
    Category category;
    char name[16];
    std::snprintf(name, sizeof name, "a%05d\\", static_cast<int>(number));
    std::string folder = dataFolder_ + name;
    category.there = FolderExists(folder.c_str());
    category.title = categories_->TitleOf(number);
    if (category.there && !albumListName_.empty()) {
      if (auto albums = CategoryFile::Read((folder + albumListName_).c_str())) {
        for (const QV_String& title : albums->Titles()) category.albumTitles.insert(title.Text());
      }
    }
    return looked_.emplace(number, std::move(category)).first->second;
  }

  std::string categoryFile_;
  std::string upperCategoryFile_;
  std::string dataFolder_;
  std::string albumListName_;
  std::optional<CategoryFile> categories_;
  std::vector<int32_t> listed_;
  mutable std::map<int32_t, Category> looked_;
};

}  // namespace

std::optional<std::string> EarlierPictures::DateOf(const std::string& path,
                                                   const PictureFacts& facts,
                                                   const std::string& commentDigest) const {
  auto found = dates_.find(KeyOf(platform::env().ToUpper(path), facts, commentDigest));
  if (found == dates_.end()) return std::nullopt;
  return found->second;
}

EarlierPictures EarlierPicturesIn(const DestinationPaths& paths) {
  EarlierPictures earlier;
  std::optional<RunRecord::Lines> lines = RunRecord(kRecordName).Read();
  if (!lines || lines->empty()) return earlier;
  CurrentCategories current(paths);
  platform::Env& env = platform::env();
  for (const std::string& line : *lines) {
    std::optional<Entry> entry = EntryOf(line);
    if (!entry || !current.StillHolds(*entry)) continue;
    std::string& date =
        earlier.dates_[KeyOf(env.ToUpper(entry->picture), entry->facts, entry->commentDigest)];
    date = std::max(date, entry->date);
  }
  return earlier;
}

bool RecordMigration(const DestinationPaths& paths, int32_t categoryNumber,
                     const std::string& categoryTitle,
                     const std::vector<MigratedPicture>& pictures) {
  CurrentCategories current(paths);
  std::string date = Today();
  return RunRecord(kRecordName).Edit([&](RunRecord::Lines& lines) {
    RunRecord::Lines kept;
    for (const std::string& line : lines) {
      std::optional<Entry> entry = EntryOf(line);
      if (!entry) continue;
      // The new category is listed by now; an entry of a category the user deleted goes, and so
      // does one of an earlier category of the new one's number: that number was free, so the
      // category it named was deleted, whatever has taken the number since.
      if (current.OfThisDestination(*entry) &&
          (entry->number == categoryNumber || !current.StillHolds(*entry))) {
        continue;
      }
      kept.push_back(line);
    }
    for (const MigratedPicture& picture : pictures) {
      kept.push_back(
          LineOf({current.categoryFile(), categoryNumber, categoryTitle, date, picture.albumTitle,
                  picture.facts, picture.commentDigest, picture.path}));
    }
    lines = std::move(kept);
  });
}

}  // namespace QV
