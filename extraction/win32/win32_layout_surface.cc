/*
 * Answers a layout's questions about child windows with Win32 calls and applies its new rectangles
 * together, reading and writing both in the parent's client coordinates.
 */
#include "extraction/win32/win32_layout_surface.h"

namespace extraction {
namespace {

LayoutRect FromRect(const RECT& rect) { return {rect.left, rect.top, rect.right, rect.bottom}; }

}  // namespace

bool Win32LayoutSurface::Exists(LayoutControl control) { return IsWindow(WindowOf(control)); }

bool Win32LayoutSurface::ParentClientRect(LayoutControl control, LayoutRect* client) {
  HWND parent = GetParent(WindowOf(control));
  RECT rect;
  // On false, the caller's rectangle is left untouched.
  if (parent == nullptr || !GetClientRect(parent, &rect)) return false;
  *client = FromRect(rect);
  return true;
}

LayoutRect Win32LayoutSurface::RectInParent(LayoutControl control) {
  HWND window = WindowOf(control);
  RECT rect{};
  GetWindowRect(window, &rect);
  // The rectangle is mapped as two corner points: with the parent's client origin at screen (100,
  // 50), a left-top of (110, 70) becomes (10, 20).
  MapWindowPoints(HWND_DESKTOP, GetParent(window), reinterpret_cast<POINT*>(&rect), 2);
  return FromRect(rect);
}

bool Win32LayoutSurface::MoveTogether(const std::vector<Move>& moves) {
  HDWP batch = BeginDeferWindowPos(static_cast<int>(moves.size()));
  if (batch == nullptr) return false;
  for (const Move& move : moves) {
    const LayoutRect& r = move.rect;
    // A failed step frees the whole batch: nothing has moved yet, and nothing will.
    batch = DeferWindowPos(batch, WindowOf(move.control), nullptr, r.left, r.top, r.right - r.left,
                           r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
    if (batch == nullptr) return false;
  }
  // The windows move only here; the steps above just collect positions.
  return EndDeferWindowPos(batch);
}

}  // namespace extraction
