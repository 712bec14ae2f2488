// The work folders this process's extraction made, and the record text files it wrote in them.
// Start and Clean run in one process, so Clean removes exactly these: never a "_tmp" the run
// found already there, nor a file it did not write, and without reading the clean-up log back,
// which only serves a later run after this one ended abruptly.
#ifndef EXTRACTION_MADE_WORK_FOLDERS_H_
#define EXTRACTION_MADE_WORK_FOLDERS_H_

#include <string>
#include <unordered_set>
#include <vector>

namespace extraction {

class MadeWorkFolders {
 public:
  // The one record of this process.
  static MadeWorkFolders& OfThisProcess();

  // Marks the start of a run that will extract: from here on Clean answers from this record.
  void BeginRun() { running_ = true; }
  bool HasRun() const { return running_; }

  // Makes the work folder unless this process made it before; false when it was not made here,
  // which includes a folder of that name that was already there.
  bool Make(const std::string& workFolder);
  // A record text file about to be written into a folder made here.
  void AddFile(const std::string& path);

  // Deletes the files written and then the folders made, each tried once more if it stays,
  // and forgets them: a later Clean goes by the clean-up log again.
  void RemoveAll();
  // Forgets the run without removing anything.
  void Forget() { *this = MadeWorkFolders(); }

 private:
  bool running_ = false;
  std::vector<std::string> folders_;
  std::unordered_set<std::string> folderSet_;
  std::vector<std::string> files_;
  std::unordered_set<std::string> fileSet_;
};

}  // namespace extraction

#endif  // EXTRACTION_MADE_WORK_FOLDERS_H_
