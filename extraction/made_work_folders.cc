#include "extraction/made_work_folders.h"

#include "extraction/path_helpers.h"
#include "platform/env.h"

namespace extraction {

MadeWorkFolders& MadeWorkFolders::OfThisProcess() {
  static MadeWorkFolders record;
  return record;
}

bool MadeWorkFolders::Make(const std::string& workFolder) {
  if (folderSet_.contains(workFolder)) return true;
  if (!platform::env().MakeFolder(workFolder)) return false;
  folderSet_.insert(workFolder);
  folders_.push_back(workFolder);
  return true;
}

void MadeWorkFolders::AddFile(const std::string& path) {
  if (fileSet_.insert(path).second) files_.push_back(path);
}

void MadeWorkFolders::RemoveAll() {
  platform::Env& env = platform::env();
  // A file that something held for a moment (a virus scanner, an indexer) is tried once more:
  // what stays now stays for good.
  for (int pass = 0; pass < 2; ++pass) {
    for (const std::string& file : files_) {
      if (pass == 0 || GetPathKind(file) != PathKind::Missing) env.RemoveFile(file);
    }
    for (const std::string& folder : folders_) {
      if (pass == 0 || GetPathKind(folder) != PathKind::Missing) env.RemoveFolder(folder);
    }
  }
  Forget();
}

}  // namespace extraction
