#include "albumstore/category_folder.h"

#include <cctype>
#include <cstdio>
#include <limits>
#include <vector>

#include "platform/env.h"
#include "runtime/file_utils.h"
#include "runtime/messages.h"
#include "runtime/qv_array.h"
#include "runtime/settings.h"
#include "runtime/text_functions.h"

namespace QV {
namespace {

constexpr char kSeparator = '\\';
constexpr const char* kListFailedKey = "ERR_DSTGETDIRENTRY";
constexpr const char* kMakeFailedKey = "ERR_MAKEDSTDIR";
// A data folder may hold very many category folders; growing the lists of their names and
// numbers 16 elements at a time would copy them over and over.
constexpr int32_t kListGrowBy = 1000;

bool IsDriveName(const QV_String& part) {
  const char* text = part.Text();
  return part.Length() == 2 && std::isalpha(static_cast<unsigned char>(text[0])) && text[1] == ':';
}

// How many leading components of the split path name a drive or a root: "C:" of C:\Data, the
// empty one before \Data, the two empty ones, the server and the share of \\server\share\Data.
// They cannot be made, and finding them is not reliable (the drive "C:" lists as nothing), so
// the level-by-level creation starts after them.
int32_t RootComponents(const StringArray& parts) {
  if (parts.Count() >= 2 && parts[0].IsAbsent() && parts[1].IsAbsent()) {
    return parts.Count() < 4 ? parts.Count() : 4;
  }
  if (parts.Count() >= 1 && (parts[0].IsAbsent() || IsDriveName(parts[0]))) return 1;
  return 0;
}

bool MakeMissingLevels(const char* dataFolder) {
  StringArray parts = SplitText(StripTrailingChar(dataFolder, kSeparator).Text(), kSeparator);
  int32_t roots = RootComponents(parts);
  QV_String level;
  for (int32_t i = 0; i < parts.Count(); ++i) {
    if (i == 0) {
      level = parts[0];
    } else {
      level.AppendChar(kSeparator);
      level.Append(parts[i]);
    }
    if (i < roots) continue;
    if (!FolderExists(level.Text()) && !MakeFolder(level.Text())) return false;
  }
  return true;
}

// The number of a category folder's name, "a" followed by decimal digits only. The "a" in
// either case: where the file system ignores case, "A00001" takes the name "a00001". A number
// past the 32-bit range counts as the largest one; no run gets that far.
bool CategoryNumberOf(const char* name, int32_t& number) {
  if ((name[0] != 'a' && name[0] != 'A') || name[1] == '\0') return false;
  int64_t value = 0;
  for (const char* p = name + 1; *p != '\0'; ++p) {
    if (*p < '0' || *p > '9') return false;
    value = value * 10 + (*p - '0');
    if (value > std::numeric_limits<int32_t>::max()) value = std::numeric_limits<int32_t>::max();
  }
  number = static_cast<int32_t>(value);
  return true;
}

bool CollectUsedNumbers(const QV_String& folder, QV_Array<int32_t>& used) {
  StringArray names(0, kListGrowBy);
  if (!ListFolder(names, QV_String::Concat(folder, QV_String("*.*")).Text(), true)) return false;
  for (const QV_String& name : names) {
    int32_t number = 0;
    if (CategoryNumberOf(name.Text(), number)) used.Add(number);
  }
  return true;
}

// The smallest number from 0 up that is not used. Only the numbers up to the count of used
// ones can be the answer, so those are marked once: searching the list for every candidate in
// turn would take minutes with the 100,000 folders a00000 to a99999.
int32_t SmallestUnused(const QV_Array<int32_t>& used) {
  std::vector<bool> taken(static_cast<size_t>(used.Count()) + 1);
  for (int32_t number : used) {
    if (number >= 0 && number < used.Count()) taken[static_cast<size_t>(number)] = true;
  }
  int32_t n = 0;
  while (taken[static_cast<size_t>(n)]) ++n;
  return n;
}

QV_String CategoryFolderPath(const QV_String& folder, int32_t number) {
  char name[16];
  std::snprintf(name, sizeof name, "a%05d", static_cast<int>(number));
  return QV_String::Concat(folder, QV_String(name));
}

// The first bytes of the text that fit a buffer of that size with its terminator; a double-byte
// character that would be cut in two is left out whole.
QV_String CutToBuffer(const QV_String& text, int32_t bufferSize) {
  if (text.Length() < bufferSize) return text;
  platform::Env& env = platform::env();
  const char* p = text.Text();
  int32_t end = 0;
  while (end < bufferSize - 1) {
    int32_t step = env.IsLeadByte(static_cast<unsigned char>(p[end])) ? 2 : 1;
    if (end + step > bufferSize - 1) break;
    end += step;
  }
  return QV_String(p, end);
}

void ShowMakeFailed(const QV_String& folder) {
  QV_String pattern = ReadSetting("MESSAGE", kMakeFailedKey);
  if (pattern.IsAbsent()) return;
  ShowWarning(CutToBuffer(FormatTemplate(pattern, folder.Text()), kFolderMessageBufferSize));
}

}  // namespace

bool MakeFolder(const char* path) {
  QV_String folder = StripTrailingChar(path, kSeparator);
  if (!folder.IsAbsent() && platform::env().MakeFolder(folder.Text())) return true;
  ShowMakeFailed(folder);
  return false;
}

QV_String CreateCategoryFolder(const char* dataFolder, const std::vector<int32_t>& listed,
                               int32_t& number) {
  number = -1;
  // Without a data folder the category would land in the root of the current drive.
  if (dataFolder == nullptr || *dataFolder == '\0') {
    ShowMessage(kListFailedKey);
    return QV_String();
  }
  if (!FolderExists(dataFolder) && !MakeMissingLevels(dataFolder)) return QV_String();
  QV_String folder = AddTrailingChar(dataFolder, kSeparator);
  QV_Array<int32_t> used(0, kListGrowBy);
  if (!CollectUsedNumbers(folder, used)) {
    ShowMessage(kListFailedKey);
    return QV_String();
  }
  for (int32_t taken : listed) used.Add(taken);
  number = SmallestUnused(used);
  QV_String path = CategoryFolderPath(folder, number);
  if (!MakeFolder(path.Text())) return QV_String();
  return AddTrailingChar(path.Text(), kSeparator);
}

}  // namespace QV
