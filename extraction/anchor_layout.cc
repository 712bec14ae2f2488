/*
 * Works out where registered controls belong when their parent changes size. Register stores a
 * control's distances to the parent's edges, given or measured on the spot. Layout applies them to
 * the parent's present client area through Place and hands over the moves in one batch.
 */
#include "extraction/anchor_layout.h"

#include <algorithm>

namespace extraction {
namespace {

// Two anchors already fix the width, so only the three flags together conflict; any two of them
// are accepted.
constexpr unsigned kHorizontalContradiction = kAnchorLeft | kAnchorRight | kKeepWidth;
constexpr unsigned kVerticalContradiction = kAnchorTop | kAnchorBottom | kKeepHeight;

bool Contradicts(unsigned flags) {
  return (flags & kHorizontalContradiction) == kHorizontalContradiction ||
         (flags & kVerticalContradiction) == kVerticalContradiction;
}

}  // namespace

bool AnchorLayout::Register(LayoutControl control, LayoutRect placement, unsigned flags) {
  if (!surface_.Exists(control)) return false;
  auto entry = std::find_if(entries_.begin(), entries_.end(),
                            [control](const Entry& e) { return e.control == control; });
  if (flags == 0) {
    if (entry == entries_.end()) return false;
    entries_.erase(entry);
    return true;
  }
  if (Contradicts(flags)) return false;
  if (placement == kMeasureNow) {
    LayoutRect client;
    if (!surface_.ParentClientRect(control, &client)) return false;
    // In a client area 200 wide, a control from 150 to 190 gets left offset 150 and right margin
    // 200 - 190 = 10.
    const LayoutRect rect = surface_.RectInParent(control);
    placement = {rect.left, rect.top, (client.right - client.left) - rect.right,
                 (client.bottom - client.top) - rect.bottom};
  }
  if (entry == entries_.end()) {
    entries_.push_back({control, placement, flags});
  } else {
    entry->placement = placement;
    entry->flags = flags;
  }
  return true;
}

void AnchorLayout::Layout() {
  std::vector<LayoutSurface::Move> moves;
  moves.reserve(entries_.size());
  for (const Entry& entry : entries_) {
    LayoutRect client;
    // A control whose parent has gone has nowhere to be placed.
    if (!surface_.ParentClientRect(entry.control, &client)) continue;
    moves.push_back({entry.control, Place(entry, client, surface_.RectInParent(entry.control))});
  }
  surface_.MoveTogether(moves);
}

LayoutRect AnchorLayout::Place(const Entry& entry, const LayoutRect& client, LayoutRect rect) {
  // Taken before any edge changes, because a kept size is the control's present one.
  const int width = rect.right - rect.left;
  const int height = rect.bottom - rect.top;
  const LayoutRect& at = entry.placement;
  if (entry.flags & kAnchorLeft) {
    rect.left = client.left + at.left;
    if (entry.flags & kKeepWidth) rect.right = rect.left + width;
  }
  // With the client area now 300 wide and a right margin of 10, right becomes 290: a control
  // keeping its width of 40 slides to 250, while one also anchored left at 150 stretches to 140.
  if (entry.flags & kAnchorRight) {
    rect.right = client.right - at.right;
    if (entry.flags & kKeepWidth) rect.left = rect.right - width;
  }
  if (entry.flags & kAnchorTop) {
    rect.top = client.top + at.top;
    if (entry.flags & kKeepHeight) rect.bottom = rect.top + height;
  }
  if (entry.flags & kAnchorBottom) {
    rect.bottom = client.bottom - at.bottom;
    if (entry.flags & kKeepHeight) rect.top = rect.bottom - height;
  }
  return rect;
}

}  // namespace extraction
