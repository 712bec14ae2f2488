/*
 * Builds the message text from a list of folders and puts it to the user as a yes-or-no question,
 * with FolderLines supplying the lines that are set into the question's template.
 */
#include "converter/unreachable_folders.h"

#include "runtime/messages.h"
#include "runtime/quantities.h"
#include "runtime/settings.h"
#include "runtime/text_functions.h"

namespace QV {
namespace {

// A question of many more lines would not fit the screen: the rest are counted.
constexpr size_t kFoldersNamed = 10;

}  // namespace

std::string FolderLines(const std::vector<std::string>& folders) {
  QV_String line = ReadSetting("MESSAGE", "UNREACHABLEFOLDER");
  // A template from the settings is given the same two values in this order: the folder, then its
  // drive.
  if (line.IsAbsent()) line = QV_String("%s (%s)");
  std::string lines;
  for (size_t i = 0; i < folders.size() && i < kFoldersNamed; ++i) {
    std::string folder = StripTrailingChar(folders[i].c_str(), '\\').TextOrEmpty();
    std::string drive = DriveOf(folder.c_str()).TextOrEmpty();
    if (!lines.empty()) lines += "\n";
    lines += FormatTemplate(line, {EscapeControls(folder).c_str(), drive.c_str()}).TextOrEmpty();
  }
  // With 12 folders, ten are named and the last line counts 2; with exactly ten, no count is
  // added.
  if (folders.size() > kFoldersNamed) {
    std::string more = GroupedNumber(folders.size() - kFoldersNamed);
    lines += "\n";
    lines +=
        FormatTemplate(ReadSetting("MESSAGE", "ALREADYMIGRATEDMORE"), more.c_str()).TextOrEmpty();
  }
  return lines;
}

bool GoOnWithoutUnreachableFolders(const std::vector<std::string>& folders) {
  if (folders.empty()) return true;
  QV_String question = ReadSetting("MESSAGE", "UNREACHABLEFOLDERS");
  if (question.IsAbsent()) return true;
  return AskYesNo(FormatTemplate(question, FolderLines(folders).c_str()));
}

}  // namespace QV
