#include "converter/category_registration.h"

#include <cstdio>
#include <limits>
#include <string>
#include <string_view>

#include "converter/file_utils.h"
#include "converter/messages.h"
#include "converter/settings.h"
#include "converter/text_functions.h"
#include "platform/env.h"

namespace QV {
namespace {

constexpr const char* kListSection = "DATA";
constexpr const char* kListKey = "IDTBL";
constexpr const char* kTitleKey = "TITLE";
constexpr int32_t kTitleListGrowBy = 100;

// The longest prefix of the text that fits `bytes` bytes without splitting a double-byte
// character.
std::string CutToFit(const char* text, size_t bytes) {
  platform::Env& env = platform::env();
  size_t end = 0;
  for (size_t i = 0; text[i] != '\0';) {
    size_t step =
        env.IsLeadByte(static_cast<unsigned char>(text[i])) && text[i + 1] != '\0' ? 2 : 1;
    if (i + step > bytes) break;
    i += step;
    end = i;
  }
  return std::string(text, end);
}

constexpr size_t kTextCapacity = kRegistrationTextBufferSize - 1;  // room for the terminator

// "ID" and the number in five digits: the section of one category.
std::string SectionOf(int64_t number) {
  char section[32];
  std::snprintf(section, sizeof section, "ID%05lld", static_cast<long long>(number));
  return section;
}

// The value of a list piece's leading decimal digits after an optional sign; 0 without digits.
int64_t LeadingNumber(const char* piece) {
  const char* p = piece;
  bool negative = *p == '-';
  if (*p == '-' || *p == '+') ++p;
  int64_t value = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    value = value * 10 + (*p - '0');
    if (value > std::numeric_limits<int32_t>::max()) value = std::numeric_limits<int32_t>::max();
  }
  return negative ? -value : value;
}

// Whether the file is surely not there: the file system says so, or a folder above it is
// missing (which the look-up of the file itself does not tell from a denied access).
bool SurelyMissing(const std::string& path) {
  platform::Env& env = platform::env();
  for (std::string at = path; !at.empty();) {
    platform::AttributeLookup found = env.LookUpAttributes(at);
    if (found.attributes) return false;
    if (found.notFound) return true;
    QV_String parent = StripTrailingChar(ParentPath(at.c_str()).TextOrEmpty(), '\\');
    if (parent.IsAbsent() || parent.Length() >= static_cast<int32_t>(at.size())) return false;
    at = parent.Text();
  }
  return false;
}

// A file of the destination's as it was before the registration, so that a registration that
// cannot be finished takes back what it wrote.
class SavedFile {
 public:
  // False when the file may be there but cannot be read: then it must not be changed either.
  bool Save(const char* path) {
    path_ = path;
    existed_ = !SurelyMissing(path_);
    saved_ = !existed_ || ReadWholeFile(path, bytes_);
    return saved_;
  }

  // Whether the saved file has `key` in `section`, as a profile file names them: a line "[name]"
  // opens a section, a line "name=value" is a key, both names in any letter case and without
  // the blanks around them.
  bool HasKey(std::string_view section, std::string_view key) const {
    if (!existed_) return false;
    std::string_view rest(bytes_.data(), static_cast<size_t>(bytes_.size() - 1));
    bool inSection = false;
    while (!rest.empty()) {
      size_t end = rest.find_first_of("\r\n");
      std::string_view line = Trimmed(rest.substr(0, end));
      rest.remove_prefix(end == rest.npos ? rest.size() : end + 1);
      if (line.starts_with('[')) {
        size_t close = line.find(']');
        inSection = close != line.npos && SameName(Trimmed(line.substr(1, close - 1)), section);
      } else if (inSection && line.find('=') != line.npos) {
        if (SameName(Trimmed(line.substr(0, line.find('='))), key)) return true;
      }
    }
    return false;
  }

  // Puts the saved bytes back through a temporary file that replaces the file in one step: a
  // write cut short (the disk that failed the registration may be full) leaves the file as the
  // registration left it, never truncated.
  void Restore() const {
    if (!saved_) return;
    if (!existed_) return RemoveFile(path_.c_str());
    platform::Env& env = platform::env();
    std::string temporary = path_ + ".$$$";
    auto file = env.OpenFile(temporary, platform::OpenMode::kCreate);
    if (!file) return;
    size_t length = static_cast<size_t>(bytes_.size() - 1);  // without the added zero byte
    bool written = length == 0 || file->Write(bytes_.data(), length);
    if (!file->Close() || !written || !env.RenameReplacing(temporary, path_)) {
      env.RemoveFile(temporary);
    }
  }

 private:
  static std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
  }
  static bool SameName(std::string_view a, std::string_view b) {
    return platform::CompareNoCase(a, b) == 0;
  }

  std::string path_;
  bool saved_ = false;
  bool existed_ = false;
  FileBuffer bytes_;
};

// False when the switch is configured but could not be written; the configuration file is then
// as it was. It is saved only when the switch is written: a file the registration does not
// change must not stop it.
bool WriteCategorySwitch(const DestinationPaths& paths, SavedFile& config) {
  QV_String section = ReadSetting("SYSTEM", "DstConfigCategorySw_Section");
  QV_String key = ReadSetting("SYSTEM", "DstConfigCategorySw_Label");
  if (section.IsAbsent() || key.IsAbsent()) return true;  // a missing key would delete the section
  const char* file = paths.configFile.TextOrEmpty();
  if (!config.Save(file)) return false;
  if (WriteIniString(QV_String("1"), section.Text(), key.Text(), file)) return true;
  config.Restore();
  return false;
}

// The titles of the categories the list names, unescaped: the candidate is plain text, and a
// stored title must match its own plain form (an underscore or a comma in it is stored escaped).
StringArray ExistingTitles(const QV_String& list, const char* categoryFile) {
  StringArray titles(kTitleListGrowBy, kTitleListGrowBy);
  for (const QV_String& piece : SplitText(list.Text(), ',')) {
    if (piece.IsAbsent() || piece.Length() == 0) continue;
    QV_String title =
        ReadIniString(SectionOf(LeadingNumber(piece.Text())).c_str(), kTitleKey, categoryFile);
    if (!title.IsAbsent()) titles.Add(UnescapeText(title.Text(), kEscapedCharacters));
  }
  return titles;
}

bool IsTaken(const QV_String& candidate, const StringArray& titles) {
  for (const QV_String& title : titles) {
    if (title.EqualsNoCase(candidate)) return true;
  }
  return false;
}

// The title itself, or else the first of title~2, title~3, ... that no category has. A long
// title is cut before its suffix, so that the candidates stay distinct.
QV_String UniqueTitle(const QV_String& title, const StringArray& titles) {
  for (int64_t k = 1;; ++k) {
    std::string suffix = k == 1 ? std::string() : "~" + std::to_string(k);
    std::string candidate = CutToFit(title.Text(), kTextCapacity - suffix.size()) + suffix;
    QV_String chosen(candidate.c_str(), static_cast<int32_t>(candidate.size()));
    if (!IsTaken(chosen, titles)) return chosen;
  }
}

QV_String ExtendedList(const QV_String& list, int32_t number) {
  QV_String extended;
  if (!list.IsAbsent() && list.Length() > 0) {
    extended = list;
    extended.AppendChar(',');
  }
  extended.Append(std::to_string(number).c_str());
  return extended;
}

void ShowSuccess(const QV_String& title) {
  QV_String text = FormatTemplate(ReadSetting("MESSAGE", "SUCCESS_CONVERTED"), title.Text());
  if (text.IsAbsent()) return;
  ShowPlain(QV_String(CutToFit(text.Text(), kTextCapacity).c_str()));
}

}  // namespace

bool RegisterCategory(const DestinationPaths& paths, int32_t number) {
  SavedFile config;
  if (!WriteCategorySwitch(paths, config)) return false;
  QV_String title = ReadSetting("SYSTEM", "DSTCATEGORYTITLE");
  if (title.IsAbsent()) return true;  // an empty title still counts as one

  QV_String categoryFile = AddTrailingChar(paths.dataFolder.TextOrEmpty(), '\\');
  categoryFile.Append(paths.categoryFileName);
  const char* file = categoryFile.Text();
  SavedFile categories;
  QV_String list;
  bool readable = categories.Save(file);
  if (readable) {
    list = ReadIniString(kListSection, kListKey, file);
    // A list the file holds but that did not come back would be replaced by the new category
    // alone, and every earlier category would drop out of the destination's list.
    readable = !list.IsAbsent() || !categories.HasKey(kListSection, kListKey);
  }
  if (!readable) {
    config.Restore();
    return false;
  }

  QV_String chosen = UniqueTitle(title, ExistingTitles(list, file));
  bool listed = WriteIniString(ExtendedList(list, number), kListSection, kListKey, file);
  // An empty title escapes to no text: the category is listed without a "TITLE".
  QV_String stored = EscapeText(chosen.Text(), kEscapedCharacters);
  if (!listed ||
      (!stored.IsAbsent() && !WriteIniString(stored, SectionOf(number).c_str(), kTitleKey, file))) {
    // Listed without its title, or not listed at all: the destination must not be left with
    // half a category.
    categories.Restore();
    config.Restore();
    return false;
  }
  ShowSuccess(chosen);
  return true;
}

}  // namespace QV
