// The working state of one call of the library: the photo-box files to extract, the folders that
// discovery searches and the lines of the list file. Each export makes its own context and
// destroys it before it returns.
#ifndef EXTRACTION_EXTRACTION_CONTEXT_H_
#define EXTRACTION_EXTRACTION_CONTEXT_H_

#include <string>
#include <vector>

#include "extraction/folder_listings.h"
#include "include/run_account.h"

namespace extraction {

class ExtractionContext {
 public:
  virtual ~ExtractionContext() = default;

  // Discovery: fills photoBoxFolders from the editions' settings and registry entries, then
  // appends the photo-box files found in and below them to photoBoxFiles, and the folders that
  // are not there to unreachableFolders.
  void FindPhotoBoxes();
  // Appends the installation folder of every installed edition (with a trailing backslash) to
  // list; answers the list's count.
  int CollectInstallFolders(std::vector<std::string>& list);
  // Appends the photo-box files in folder (which ends with a backslash) and below it.
  void SearchFolder(const std::string& folder);

  // Reads one photo-box file and appends a line per picture that exists, with its comment, to
  // listLines; false when the file cannot be opened as a photo-box database. Writes nothing.
  // Accounts for the box in account.
  bool ExtractPhotoBox(const std::string& path);

  std::vector<std::string> photoBoxFiles;    // in their full form (FullPath), in processing order
  std::vector<std::string> photoBoxFolders;  // in their full form (FullFolderPath)
  // Of photoBoxFolders, those that are not there to be searched: a drive not connected, a
  // folder gone.
  std::vector<std::string> unreachableFolders;
  std::vector<std::string> listLines;  // lines of the list file (include/list_file.h)
  // One entry per photo-box file that ExtractPhotoBox was given, in that order.
  std::vector<run_account::Box> account;
  // The pictures' folders, each listed once for all the boxes that name pictures there.
  FolderListings listings;
};

// True when list holds the same folder as path: both made absolute with a trailing backslash and
// compared without regard to letter case.
bool IsKnownFolder(const std::vector<std::string>& list, const std::string& path);

}  // namespace extraction

#endif  // EXTRACTION_EXTRACTION_CONTEXT_H_
