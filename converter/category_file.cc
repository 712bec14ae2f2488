#include "converter/category_file.h"

#include <cstdio>
#include <limits>
#include <string_view>

#include "converter/file_replacement.h"

namespace QV {
namespace {

constexpr const char* kListSection = "DATA";
constexpr const char* kListKey = "IDTBL";
constexpr const char* kTitleKey = "TITLE";
constexpr int32_t kTitleListGrowBy = 100;

// "ID" and the number in five digits: the section of one category.
std::string SectionOf(int64_t number) {
  char section[32];
  // Zeros pad but nothing is cut: 7 gives "ID00007", 123456 gives "ID123456".
  std::snprintf(section, sizeof section, "ID%05lld", static_cast<long long>(number));
  return section;
}

// Blank characters that the system's number parsing skips before a number.
bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The value of a list piece as the system's number parsing reads it, and the destination with
// it: blanks skipped, an optional sign, then the decimal digits up to the first other
// character; 0 without digits. A list written by hand or by another tool may hold "0, 1".
int32_t LeadingNumber(std::string_view piece) {
  while (!piece.empty() && IsBlank(piece.front())) piece.remove_prefix(1);
  bool negative = piece.starts_with('-');
  if (negative || piece.starts_with('+')) piece.remove_prefix(1);
  int64_t value = 0;
  for (; !piece.empty() && piece.front() >= '0' && piece.front() <= '9'; piece.remove_prefix(1)) {
    value = value * 10 + (piece.front() - '0');
    if (value > std::numeric_limits<int32_t>::max()) value = std::numeric_limits<int32_t>::max();
  }
  return static_cast<int32_t>(negative ? -value : value);
}

}  // namespace

std::optional<CategoryFile> CategoryFile::Read(const char* path) {
  std::optional<std::string> bytes = ReadFileToReplace(path);
  if (!bytes) return std::nullopt;
  return CategoryFile(std::move(*bytes));
}

std::vector<std::string> CategoryFile::ListPieces() const {
  std::vector<std::string> pieces;
  std::optional<std::string_view> list = text_.Value(kListSection, kListKey);
  if (!list) return pieces;
  // ',' is never the trail byte of a double-byte character.
  for (size_t start = 0; start <= list->size();) {
    size_t end = list->find(',', start);
    if (end == std::string_view::npos) end = list->size();
    // Empty pieces are dropped: "3,,12" gives "3" and "12".
    if (end > start) pieces.emplace_back(list->substr(start, end - start));
    start = end + 1;
  }
  return pieces;
}

std::vector<int32_t> CategoryFile::ListedNumbers() const {
  std::vector<int32_t> numbers;
  for (const std::string& piece : ListPieces()) numbers.push_back(LeadingNumber(piece));
  return numbers;
}

StringArray CategoryFile::Titles() const {
  StringArray titles(kTitleListGrowBy, kTitleListGrowBy);
  for (int32_t number : ListedNumbers()) {
    if (std::optional<std::string> title = TitleOf(number)) titles.Add(QV_String(title->c_str()));
  }
  return titles;
}

std::optional<std::string> CategoryFile::TitleOf(int32_t number) const {
  std::optional<std::string_view> title = text_.Value(SectionOf(number), kTitleKey);
  if (!title) return std::nullopt;
  return UnescapeText(std::string(*title).c_str(), kEscapedCharacters).TextOrEmpty();
}

std::string CategoryFile::WithCategory(int32_t number, const std::string& storedTitle) const {
  platform::ProfileText edited = text_;
  std::string list(text_.Value(kListSection, kListKey).value_or(""));
  if (!list.empty()) list += ',';
  list += std::to_string(number);
  edited.Set(kListSection, kListKey, list);
  // Stored as given, while Titles unescapes what it reads, so the title must come already escaped.
  if (!storedTitle.empty()) edited.Set(SectionOf(number), kTitleKey, storedTitle);
  return edited.bytes();
}

}  // namespace QV
