// The photo-box folders that the source product names but that could not be reached (a drive
// not connected, a folder gone): the user hears of them before the plan, with their drives, and
// may go on with the others or connect the drive and run again.
#ifndef CONVERTER_UNREACHABLE_FOLDERS_H_
#define CONVERTER_UNREACHABLE_FOLDERS_H_

#include <string>
#include <vector>

namespace QV {

// "E:\Photos\Trip (drive E:)", one line each; past the first few, how many more.
std::string FolderLines(const std::vector<std::string>& folders);

// Names the folders and asks whether to go on without them, Yes the default; true to go on. No
// folders, or a settings file of an earlier version that has no such question: true.
bool GoOnWithoutUnreachableFolders(const std::vector<std::string>& folders);

}  // namespace QV

#endif  // CONVERTER_UNREACHABLE_FOLDERS_H_
