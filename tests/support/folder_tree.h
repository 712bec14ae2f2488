// A folder's whole contents as one value, to compare what a run left with what was there before.
#ifndef TESTS_SUPPORT_FOLDER_TREE_H_
#define TESTS_SUPPORT_FOLDER_TREE_H_

#include <map>
#include <string>

namespace testing_support {

// Path to bytes: every file with its bytes, every folder (its path ending in a backslash) as
// "<folder>".
using FolderTree = std::map<std::string, std::string>;

// Everything below `folder` (which ends in a backslash), by path relative to it, as the seam lists
// and reads it.
FolderTree TreeOf(const std::string& folder);

// What differs between two trees, one path a line, for a failure's message.
std::string TreeDifferences(const FolderTree& before, const FolderTree& after);

}  // namespace testing_support

#endif  // TESTS_SUPPORT_FOLDER_TREE_H_
