// The path list behind the photo-box list dialog: the files the user will convert, in the order
// they will be processed. The dialog's list box shows the same strings sorted; this list keeps
// the order of discovery followed by the files the user added, in the order added.
#ifndef EXTRACTION_PHOTO_BOX_LIST_H_
#define EXTRACTION_PHOTO_BOX_LIST_H_

#include <functional>
#include <string>
#include <vector>

namespace extraction {

class PhotoBoxList {
 public:
  // Room left after the widest entry, so that its end is not hidden under the list box's edge.
  static constexpr int kExtentMargin = 20;

  explicit PhotoBoxList(std::vector<std::string> initialPaths);

  const std::vector<std::string>& Paths() const { return paths_; }
  bool empty() const { return paths_.empty(); }

  // Exact byte comparison: a path that differs from a listed one only in letter case is another
  // file to this list.
  bool Contains(const std::string& path) const;
  // Appends the path in its full form (FullPath), the form in which it will be extracted, unless
  // the list already holds that; false when it did. So one file chosen in two spellings is
  // listed once.
  bool Add(const std::string& path);
  // Removes the first entry equal to the path; false when there is none.
  bool Remove(const std::string& path);

  // The list box's horizontal scrolling extent: the widest entry as `measure` gives it, plus the
  // margin; just the margin for an empty list.
  int HorizontalExtent(const std::function<int(const std::string&)>& measure) const;

  // The display item to select after the item at `deletedIndex` was deleted and `remaining` items
  // are left: the one that took its place, or the new last one when the last was deleted; -1
  // when nothing is left.
  static int SelectionAfterDelete(int deletedIndex, int remaining);

 private:
  std::vector<std::string> paths_;
};

}  // namespace extraction

#endif  // EXTRACTION_PHOTO_BOX_LIST_H_
