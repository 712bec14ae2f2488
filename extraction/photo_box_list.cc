/*
 * Keeps photo-box paths in insertion order and computes the width and selection for displaying
 * them. Initial paths are taken as given, while Add converts a path to its full form before
 * looking for a duplicate.
 */
#include "extraction/photo_box_list.h"

#include <algorithm>
#include <utility>

#include "extraction/path_helpers.h"

namespace extraction {

PhotoBoxList::PhotoBoxList(std::vector<std::string> initialPaths)
    : paths_(std::move(initialPaths)) {}

bool PhotoBoxList::Contains(const std::string& path) const {
  return std::find(paths_.begin(), paths_.end(), path) != paths_.end();
}

bool PhotoBoxList::Add(const std::string& path) {
  std::string full = FullPath(path);
  if (Contains(full)) return false;
  paths_.push_back(std::move(full));
  return true;
}

// Compares the path as given, so it must be spelled exactly as listed.
bool PhotoBoxList::Remove(const std::string& path) {
  auto found = std::find(paths_.begin(), paths_.end(), path);
  if (found == paths_.end()) return false;
  paths_.erase(found);
  return true;
}

int PhotoBoxList::HorizontalExtent(const std::function<int(const std::string&)>& measure) const {
  int widest = 0;
  for (const std::string& path : paths_) widest = std::max(widest, measure(path));
  return widest + kExtentMargin;
}

// Deleting index 4 of 5 leaves 4 and selects 3; deleting index 1 keeps 1.
int PhotoBoxList::SelectionAfterDelete(int deletedIndex, int remaining) {
  if (remaining <= 0) return -1;
  return std::clamp(deletedIndex, 0, remaining - 1);
}

}  // namespace extraction
