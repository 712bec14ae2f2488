/*
 * Reads a folder into a map from relative path to bytes, going down into each sub-folder, and
 * compares two such maps. The comparison gives new and changed paths first, then those that are
 * gone, each group in path order.
 */
#include "tests/support/folder_tree.h"

#include "platform/env.h"
#include "tests/support/scratch_folder.h"

namespace testing_support {
namespace {

void AddTree(const std::string& folder, const std::string& prefix, FolderTree& tree) {
  auto entries = platform::env().ListEntries(folder + "*.*");
  // A folder that cannot be listed adds nothing, so such a root gives an empty tree, not a
  // failure.
  if (!entries) return;
  for (const platform::DirEntry& entry : *entries) {
    if (entry.name == "." || entry.name == "..") continue;
    std::string relative = prefix + entry.name;
    if (entry.attributes.folder) {
      // The backslash keeps a folder apart from a file of the same name: a file "a" replaced by a
      // folder shows as new "a\" and gone "a".
      tree[relative + "\\"] = "<folder>";
      AddTree(folder + entry.name + "\\", relative + "\\", tree);
    } else {
      tree[relative] = ReadFileBytes(folder + entry.name);
    }
  }
}

}  // namespace

FolderTree TreeOf(const std::string& folder) {
  FolderTree tree;
  AddTree(folder, "", tree);
  return tree;
}

std::string TreeDifferences(const FolderTree& before, const FolderTree& after) {
  std::string out;
  for (const auto& [path, bytes] : after) {
    auto was = before.find(path);
    if (was == before.end()) {
      out += "  new: " + path + "\n";
    } else if (was->second != bytes) {
      out += "  changed: " + path + "\n";
    }
  }
  for (const auto& [path, bytes] : before) {
    if (after.count(path) == 0) out += "  gone: " + path + "\n";
  }
  return out;
}

}  // namespace testing_support
