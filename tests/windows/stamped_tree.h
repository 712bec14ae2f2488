// A folder's whole contents with the time each entry was last written, as the system lists it:
// what proves that a run only read a folder. A file rewritten with the same bytes, or a folder in
// which something was made and removed again, changes its time.
#ifndef TESTS_WINDOWS_STAMPED_TREE_H_
#define TESTS_WINDOWS_STAMPED_TREE_H_

#include <string>

#include "tests/support/folder_tree.h"

namespace testing_support {

// As TreeOf, each value followed by " @" and the entry's last-write time; `folder` ends in a
// backslash.
FolderTree StampedTreeOf(const std::string& folder);

}  // namespace testing_support

#endif  // TESTS_WINDOWS_STAMPED_TREE_H_
