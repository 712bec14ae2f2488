#include "extraction/photo_box_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace extraction {
namespace {

using Paths = std::vector<std::string>;

TEST(PhotoBoxListTest, KeepsInsertionOrderAndRefusesOnlyExactDuplicates) {
  PhotoBoxList list({"C:\\Box\\b.xpb", "C:\\Box\\a.xpb"});
  EXPECT_FALSE(list.Add("C:\\Box\\a.xpb"));
  EXPECT_TRUE(list.Add("C:\\Box\\A.xpb"));  // another file as far as the list can tell
  EXPECT_TRUE(list.Add("C:\\Old\\0.xpb"));
  EXPECT_EQ(list.Paths(),
            (Paths{"C:\\Box\\b.xpb", "C:\\Box\\a.xpb", "C:\\Box\\A.xpb", "C:\\Old\\0.xpb"}));
  EXPECT_TRUE(list.Contains("C:\\Box\\A.xpb"));
  EXPECT_FALSE(list.Contains("c:\\box\\b.xpb"));
}

TEST(PhotoBoxListTest, AddsAFileInTheFormItWillBeExtractedIn) {
  PhotoBoxList list({"C:\\Box\\a.xpb"});
  EXPECT_FALSE(list.Add("C:/Box/a.xpb"));
  EXPECT_FALSE(list.Add("C:\\Box\\\\a.xpb"));
  EXPECT_FALSE(list.Add("C:\\Box\\Sub\\..\\a.xpb"));
  EXPECT_TRUE(list.Add("D:/Old//b.xpb"));
  EXPECT_EQ(list.Paths(), (Paths{"C:\\Box\\a.xpb", "D:\\Old\\b.xpb"}));
}

TEST(PhotoBoxListTest, RemoveTakesTheFirstEqualEntryOnly) {
  // Discovery can hand over the same path twice; the list box then shows it twice, and each
  // deletion takes one of them.
  PhotoBoxList list({"C:\\a.xpb", "C:\\b.xpb", "C:\\a.xpb"});
  EXPECT_TRUE(list.Remove("C:\\a.xpb"));
  EXPECT_EQ(list.Paths(), (Paths{"C:\\b.xpb", "C:\\a.xpb"}));
  EXPECT_FALSE(list.Remove("C:\\B.xpb"));
  EXPECT_TRUE(list.Remove("C:\\b.xpb"));
  EXPECT_TRUE(list.Remove("C:\\a.xpb"));
  EXPECT_TRUE(list.empty());
  EXPECT_FALSE(list.Remove("C:\\a.xpb"));
}

TEST(PhotoBoxListTest, HorizontalExtentIsTheWidestEntryPlusMargin) {
  auto byLength = [](const std::string& text) { return static_cast<int>(text.size()) * 7; };
  EXPECT_EQ(PhotoBoxList({}).HorizontalExtent(byLength), 20);
  EXPECT_EQ(PhotoBoxList({"C:\\a.xpb", "C:\\Long\\b.xpb", "D:\\c"}).HorizontalExtent(byLength),
            13 * 7 + 20);
}

TEST(PhotoBoxListTest, SelectionAfterDeleteIsTheNeighbourInTheDeletedPlace) {
  struct Case {
    int deleted, remaining, selected;
  };
  for (const Case& c : {
           Case{0, 2, 0},   // top of three: the new top
           Case{1, 2, 1},   // middle of three: the one that moved up
           Case{2, 2, 1},   // bottom of three: the new bottom
           Case{0, 0, -1},  // the last one: nothing to select
       }) {
    EXPECT_EQ(PhotoBoxList::SelectionAfterDelete(c.deleted, c.remaining), c.selected)
        << "deleted " << c.deleted << " leaving " << c.remaining;
  }
}

}  // namespace
}  // namespace extraction
