/*
 * Checks how anchored controls follow a parent window whose client area changes size, with plain
 * rectangles in place of real windows. A test places controls in the fake surface, registers them
 * with flags and either given margins or kMeasureNow, changes the client rectangle and calls
 * Layout. The layout reads the surface and moves controls through it, so the resulting rectangles
 * can be read straight back. Registration has to come before the resize, because kMeasureNow takes
 * the margins from the client area of that moment.
 */
#include "extraction/anchor_layout.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace extraction {
namespace {

// A parent window with controls, as rectangles in its client coordinates.
class FakeSurface : public LayoutSurface {
 public:
  LayoutRect client{0, 0, 400, 300};
  bool hasParent = true;
  bool batchFails = false;
  std::map<LayoutControl, LayoutRect> controls;
  int batches = 0;

  bool Exists(LayoutControl control) override { return controls.contains(control); }
  bool ParentClientRect(LayoutControl, LayoutRect* rect) override {
    *rect = client;
    return hasParent;
  }
  LayoutRect RectInParent(LayoutControl control) override { return controls.at(control); }
  // Fails before touching a rectangle, so a failed batch leaves every control in place. Only
  // successful batches are counted.
  bool MoveTogether(const std::vector<Move>& moves) override {
    if (batchFails) return false;
    ++batches;
    for (const Move& move : moves) controls.at(move.control) = move.rect;
    return true;
  }
};

class AnchorLayoutTest : public testing::Test {
 protected:
  // The address of the int is the control's identity, so the argument must be a variable that
  // outlives its use here, not a temporary.
  LayoutControl Add(const int& id, LayoutRect rect) {
    surface_.controls[&id] = rect;
    return &id;
  }
  LayoutRect At(const int& id) { return surface_.controls.at(&id); }

  FakeSurface surface_;
  // Built from a reference to surface_, which therefore has to be declared first.
  AnchorLayout layout_{surface_};
  // The values are never read; only the distinct addresses matter.
  const int list_ = 0, remove_ = 0, add_ = 0, cancel_ = 0, start_ = 0, other_ = 0;
};

// The list dialog's own anchors, on a 400 x 300 client area made 520 x 380.
TEST_F(AnchorLayoutTest, ListDialogAnchorsGrowTheListAndSlideTheButtons) {
  Add(list_, {10, 50, 270, 270});
  Add(remove_, {290, 50, 390, 72});
  Add(add_, {290, 80, 390, 104});
  Add(cancel_, {220, 270, 300, 292});
  Add(start_, {310, 270, 390, 292});
  for (auto [control, flags] : {std::pair{&start_, 0x3Au},
                                {&cancel_, 0x3Au},
                                {&remove_, 0x32u},
                                {&add_, 0x32u},
                                {&list_, 0x0Au}}) {
    ASSERT_TRUE(layout_.Register(control, kMeasureNow, flags));
  }

  // The client grows by 120 and 80: the list's right edge goes from 270 to 390 and its bottom from
  // 270 to 350, while the start button slides from 310, 270 to 430, 350 at its old size.
  surface_.client = {0, 0, 520, 380};
  layout_.Layout();
  EXPECT_EQ(surface_.batches, 1);
  EXPECT_EQ(At(list_), (LayoutRect{10, 50, 390, 350}));
  EXPECT_EQ(At(remove_), (LayoutRect{410, 50, 510, 72}));
  EXPECT_EQ(At(add_), (LayoutRect{410, 80, 510, 104}));
  EXPECT_EQ(At(cancel_), (LayoutRect{340, 350, 420, 372}));
  EXPECT_EQ(At(start_), (LayoutRect{430, 350, 510, 372}));

  // Back to the first size: everything where it started.
  surface_.client = {0, 0, 400, 300};
  layout_.Layout();
  EXPECT_EQ(At(list_), (LayoutRect{10, 50, 270, 270}));
  EXPECT_EQ(At(start_), (LayoutRect{310, 270, 390, 292}));
}

TEST_F(AnchorLayoutTest, GivenPlacementAndTheOtherEdges) {
  Add(list_, {0, 0, 50, 20});
  Add(other_, {0, 0, 50, 20});
  // Offsets 5 and 6, margins 7 and 8.
  ASSERT_TRUE(layout_.Register(&list_, {5, 6, 7, 8}, kAnchorLeft | kAnchorTop | kKeepWidth));
  ASSERT_TRUE(layout_.Register(&other_, {5, 6, 7, 8},
                               kAnchorLeft | kAnchorRight | kAnchorTop | kAnchorBottom));
  // With both edges anchored, the right edge is 200 - 7 = 193 and the bottom 100 - 8 = 92. The
  // kept width of 50 gives 5 + 50 = 55.
  surface_.client = {0, 0, 200, 100};
  layout_.Layout();
  EXPECT_EQ(At(list_), (LayoutRect{5, 6, 55, 20}));  // its bottom is left alone
  EXPECT_EQ(At(other_), (LayoutRect{5, 6, 193, 92}));
}

TEST_F(AnchorLayoutTest, RegisterRefusesWhatCannotBeLaidOut) {
  Add(list_, {10, 10, 60, 60});
  int unknown = 0;
  EXPECT_FALSE(layout_.Register(&unknown, kMeasureNow, kAnchorRight));

  // Two opposite edges already fix a size, so keeping that size as well is a contradiction.
  // Keeping the size of the other axis is none.
  for (unsigned flags : {kAnchorLeft | kAnchorRight | kKeepWidth,
                         kAnchorTop | kAnchorBottom | kKeepHeight | kAnchorLeft, 0x3Fu}) {
    EXPECT_FALSE(layout_.Register(&list_, kMeasureNow, flags)) << "flags " << flags;
  }
  for (unsigned flags : {kAnchorLeft | kAnchorRight, kAnchorRight | kKeepWidth,
                         kAnchorTop | kAnchorBottom | kKeepWidth}) {
    EXPECT_TRUE(layout_.Register(&list_, kMeasureNow, flags)) << "flags " << flags;
  }

  // Measuring margins needs the parent's client area; given margins do not.
  surface_.hasParent = false;
  Add(other_, {0, 0, 1, 1});
  EXPECT_FALSE(layout_.Register(&other_, kMeasureNow, kAnchorRight));
  EXPECT_TRUE(layout_.Register(&other_, {1, 2, 3, 4}, kAnchorRight));  // nothing to measure
}

TEST_F(AnchorLayoutTest, FlagsZeroRemovesAndReRegisteringUpdates) {
  Add(list_, {10, 10, 60, 60});
  EXPECT_FALSE(layout_.Register(&list_, kMeasureNow, 0));  // not registered
  ASSERT_TRUE(layout_.Register(&list_, kMeasureNow, kAnchorRight | kAnchorBottom));
  ASSERT_TRUE(layout_.Register(&list_, kMeasureNow, kAnchorRight | kKeepWidth));
  surface_.client = {0, 0, 500, 400};
  // The right margin is 400 - 60 = 340, so the right edge lands on 500 - 340 = 160 and the left on
  // 110. A leftover bottom anchor would have moved the bottom to 160.
  layout_.Layout();
  EXPECT_EQ(At(list_), (LayoutRect{110, 10, 160, 60}));  // the later flags, applied once

  EXPECT_TRUE(layout_.Register(&list_, kMeasureNow, 0));
  EXPECT_FALSE(layout_.Register(&list_, kMeasureNow, 0));
  surface_.client = {0, 0, 900, 900};
  layout_.Layout();
  EXPECT_EQ(At(list_), (LayoutRect{110, 10, 160, 60}));
}

TEST_F(AnchorLayoutTest, FailedBatchMovesNothing) {
  Add(list_, {10, 10, 60, 60});
  ASSERT_TRUE(layout_.Register(&list_, kMeasureNow, kAnchorRight | kAnchorBottom));
  surface_.client = {0, 0, 500, 400};
  // Had the batch succeeded, the right and bottom edges would both be at 160.
  surface_.batchFails = true;
  layout_.Layout();
  EXPECT_EQ(At(list_), (LayoutRect{10, 10, 60, 60}));
}

}  // namespace
}  // namespace extraction
