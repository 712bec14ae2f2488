/*
 * Chooses the path of the run's list file and, at the end, removes what the run left, guided by
 * the keep flag set with that choice.
 */
#include "converter/run_leftovers.h"

#include <optional>
#include <string>

#include "platform/env.h"
#include "runtime/file_utils.h"
#include "runtime/settings.h"

namespace QV {

ListFile ChooseListFile() {
  ListFile list;
  list.path = ReadSetting("SYSTEM", "TmpLogFileName");
  if (!list.path.IsAbsent()) {
    list.keep = true;
    return list;
  }
  platform::Env& env = platform::env();
  std::string folder = env.TempFolder();
  if (folder.empty()) folder = kFallbackTempFolder;
  std::optional<std::string> made = env.CreateTempFile(folder, kListFilePrefix);
  // The name is appended directly, so the folder must end with a backslash.
  std::string path = made ? *made : folder + kFallbackListFileName;
  list.path = QV_String(path.c_str());
  return list;
}

void RunLeftovers::Remove() {
  if (removed_) return;
  // Set first, so that the destructor's later call does nothing.
  removed_ = true;
  if (clean_) library_.Clean();
  if (!list_.keep) RemoveFile(list_.path.Text());
}

}  // namespace QV
