/*
 * Takes the tree from TreeOf, then walks the same folder recursively with the Win32 find calls and
 * appends each entry's last-write time to the value under its relative path.
 */
#include "tests/windows/stamped_tree.h"

#include <windows.h>

#include <cstdint>

namespace testing_support {
namespace {

std::string Stamp(const FILETIME& time) {
  // The two 32-bit halves join into one number: high 1 and low 5 give 4294967301.
  uint64_t ticks = (static_cast<uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
  return " @" + std::to_string(ticks);
}

void AddStamps(const std::string& folder, const std::string& prefix, FolderTree& tree) {
  WIN32_FIND_DATAA entry;
  HANDLE find = FindFirstFileA((folder + "*").c_str(), &entry);
  if (find == INVALID_HANDLE_VALUE) return;
  do {
    std::string name = entry.cFileName;
    if (name == "." || name == "..") continue;
    bool isFolder = (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    std::string relative = prefix + name + (isFolder ? "\\" : "");
    // An entry the tree lacks is created here, holding the stamp alone.
    tree[relative] += Stamp(entry.ftLastWriteTime);
    if (isFolder) AddStamps(folder + name + "\\", relative, tree);
  } while (FindNextFileA(find, &entry));
  FindClose(find);
}

}  // namespace

FolderTree StampedTreeOf(const std::string& folder) {
  FolderTree tree = TreeOf(folder);
  AddStamps(folder, "", tree);
  return tree;
}

}  // namespace testing_support
