// Keeps controls attached to edges of their parent's client area when the parent is resized:
// each registered control keeps its distance to the edges it is anchored to, and either
// stretches or, with a kept width or height, slides along.
#ifndef EXTRACTION_ANCHOR_LAYOUT_H_
#define EXTRACTION_ANCHOR_LAYOUT_H_

#include <climits>
#include <vector>

namespace extraction {

struct LayoutRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  bool operator==(const LayoutRect&) const = default;
};

// A control as the window system knows it (a window handle in the Windows build).
using LayoutControl = const void*;

// Anchor flags; they combine.
enum AnchorFlag : unsigned {
  kAnchorLeft = 0x01,
  kAnchorRight = 0x02,
  kAnchorTop = 0x04,
  kAnchorBottom = 0x08,
  kKeepWidth = 0x10,
  kKeepHeight = 0x20,
};

// Passed to Register instead of offsets and margins: take them from where the control is now.
inline constexpr LayoutRect kMeasureNow{INT_MIN, INT_MIN, INT_MIN, INT_MIN};

// What the layout asks of the window system.
class LayoutSurface {
 public:
  virtual ~LayoutSurface() = default;
  virtual bool Exists(LayoutControl control) = 0;
  // The client rectangle of the control's parent; false when it has none.
  virtual bool ParentClientRect(LayoutControl control, LayoutRect* client) = 0;
  // The control's rectangle in its parent's client coordinates.
  virtual LayoutRect RectInParent(LayoutControl control) = 0;
  // One batch of moves, applied together so that the parent repaints once; false, with nothing
  // moved, when the batch cannot be made.
  struct Move {
    LayoutControl control;
    LayoutRect rect;
  };
  virtual bool MoveTogether(const std::vector<Move>& moves) = 0;
};

class AnchorLayout {
 public:
  explicit AnchorLayout(LayoutSurface& surface) : surface_(surface) {}

  // Registers a control with its anchors, or updates its registration. `placement` holds the
  // left and top offsets and the right and bottom margins, or is kMeasureNow. Flags 0 remove
  // the registration. False for a control that does not exist, for contradictory flags (a
  // control cannot keep its width while held at both sides, nor its height while held at top
  // and bottom), for a measurement of a control without a parent, and for removing a control
  // that was not registered.
  bool Register(LayoutControl control, LayoutRect placement, unsigned flags);

  // Moves every registered control to where its anchors put it in the parent's present size.
  void Layout();

 private:
  struct Entry {
    LayoutControl control;
    LayoutRect placement;  // left offset, top offset, right margin, bottom margin
    unsigned flags;
  };
  static LayoutRect Place(const Entry& entry, const LayoutRect& client, LayoutRect rect);

  LayoutSurface& surface_;
  std::vector<Entry> entries_;
};

}  // namespace extraction

#endif  // EXTRACTION_ANCHOR_LAYOUT_H_
