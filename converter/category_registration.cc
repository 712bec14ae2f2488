#include "converter/category_registration.h"

#include <algorithm>
#include <optional>
#include <string>

#include "converter/category_file.h"
#include "converter/file_replacement.h"
#include "platform/env.h"
#include "platform/profile_text.h"
#include "runtime/messages.h"
#include "runtime/settings.h"
#include "runtime/text_functions.h"

namespace QV {
namespace {

constexpr const char* kSwitchOn = "1";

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

// Lists the category under a title of its own, in one replacement of the category file; the
// chosen title, or none when the file is as it was.
std::optional<QV_String> ListCategory(const DestinationPaths& paths, int32_t number,
                                      const QV_String& title) {
  QV_String path = CategoryFilePath(paths);
  std::optional<CategoryFile> categories = CategoryFile::Read(path.Text());
  if (!categories) return std::nullopt;
  // A listed number belongs to another category, even without its folder: listed twice, the
  // new title would replace that category's.
  std::vector<int32_t> listed = categories->ListedNumbers();
  if (std::find(listed.begin(), listed.end(), number) != listed.end()) return std::nullopt;
  QV_String chosen = UniqueTitle(title, categories->Titles());
  // An empty title escapes to no text: the category is listed without a "TITLE".
  QV_String stored = EscapeText(chosen.Text(), kEscapedCharacters);
  if (!ReplaceFileWhole(path.Text(), categories->WithCategory(number, stored.TextOrEmpty()))) {
    return std::nullopt;
  }
  return chosen;
}

// Turns the category view on in the destination's configuration file, replaced whole as the
// category file is. Whatever fails is let be: the view only shows the categories, and a
// configuration that is missing (the destination never started) or not configured changes
// nothing about the category being registered.
void SwitchCategoryViewOn(const DestinationPaths& paths) {
  QV_String section = ReadSetting("SYSTEM", "DstConfigCategorySw_Section");
  QV_String key = ReadSetting("SYSTEM", "DstConfigCategorySw_Label");
  if (section.IsAbsent() || key.IsAbsent() || paths.configFile.IsAbsent()) return;
  const char* file = paths.configFile.Text();
  std::optional<std::string> bytes = ReadFileToReplace(file);
  if (!bytes) return;
  platform::ProfileText config(std::move(*bytes));
  // A switch that is on already leaves the file untouched, as the system's functions do.
  if (config.Set(section.Text(), key.Text(), kSwitchOn)) ReplaceFileWhole(file, config.bytes());
}

void ShowSuccess(const QV_String& title, const QV_String& whatCameOver) {
  QV_String text = FormatTemplate(ReadSetting("MESSAGE", "SUCCESS_CONVERTED"), title.Text());
  if (text.IsAbsent()) return;
  if (!whatCameOver.IsAbsent()) {
    text.Append("\n\n");
    text.Append(whatCameOver);
  }
  ShowPlain(QV_String(CutToFit(text.Text(), kTextCapacity).c_str()));
}

}  // namespace

std::vector<int32_t> ListedCategoryNumbers(const DestinationPaths& paths) {
  std::optional<CategoryFile> categories = CategoryFile::Read(CategoryFilePath(paths).Text());
  return categories ? categories->ListedNumbers() : std::vector<int32_t>();
}

bool RegisterCategory(const DestinationPaths& paths, int32_t number, QV_String* title,
                      const std::function<void()>& whenListed, const QV_String& whatCameOver) {
  QV_String configured = ReadSetting("SYSTEM", "DSTCATEGORYTITLE");
  std::optional<QV_String> chosen;
  // An empty title still counts as one.
  if (!configured.IsAbsent() && !(chosen = ListCategory(paths, number, configured))) {
    return false;
  }
  if (title != nullptr && chosen) *title = *chosen;
  if (whenListed) whenListed();
  SwitchCategoryViewOn(paths);
  if (chosen) ShowSuccess(*chosen, whatCameOver);
  return true;
}

}  // namespace QV
