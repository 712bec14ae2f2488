// The anchor layout's view of real windows: controls are child windows, placed in their
// parent's client coordinates and moved in one deferred batch.
#ifndef EXTRACTION_WIN32_WIN32_LAYOUT_SURFACE_H_
#define EXTRACTION_WIN32_WIN32_LAYOUT_SURFACE_H_

#include <windows.h>

#include <vector>

#include "extraction/anchor_layout.h"

namespace extraction {

class Win32LayoutSurface : public LayoutSurface {
 public:
  bool Exists(LayoutControl control) override;
  bool ParentClientRect(LayoutControl control, LayoutRect* client) override;
  LayoutRect RectInParent(LayoutControl control) override;
  bool MoveTogether(const std::vector<Move>& moves) override;

  static LayoutControl ControlOf(HWND window) { return window; }
  static HWND WindowOf(LayoutControl control) {
    return static_cast<HWND>(const_cast<void*>(control));
  }
};

}  // namespace extraction

#endif  // EXTRACTION_WIN32_WIN32_LAYOUT_SURFACE_H_
