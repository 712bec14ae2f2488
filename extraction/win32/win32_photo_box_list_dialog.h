// The real photo-box list dialog: a resizable modal dialog whose list box shows the path list
// sorted, with buttons to delete the selected file, add a file through the file-open dialog,
// start and cancel.
#ifndef EXTRACTION_WIN32_WIN32_PHOTO_BOX_LIST_DIALOG_H_
#define EXTRACTION_WIN32_WIN32_PHOTO_BOX_LIST_DIALOG_H_

#include <windows.h>

#include <string>
#include <vector>

#include "extraction/anchor_layout.h"
#include "extraction/extraction_windows.h"
#include "extraction/photo_box_list.h"
#include "extraction/win32/dialog_window.h"
#include "extraction/win32/win32_layout_surface.h"

namespace extraction {

class Win32PhotoBoxListDialog : public PhotoBoxListDialog, private DialogWindow {
 public:
  explicit Win32PhotoBoxListDialog(std::vector<std::string> initialPaths);

  bool RunModal() override;
  const std::vector<std::string>& Paths() const override { return paths_.Paths(); }

 private:
  BOOL OnInitDialog() override;
  BOOL OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

  void OnAdd();
  void OnDelete();
  void AddToListBox(const std::string& path);
  // The path an item of the list box was added with.
  std::string ItemPath(HWND list, int index) const;
  void RefreshHorizontalExtent();
  void EnableStartAndDelete(bool enable);
  void CreateToolTips();
  void RegisterAnchors();
  std::string AskForFile();

  HWND Item(int id) const { return GetDlgItem(window(), id); }

  PhotoBoxList paths_;
  Win32LayoutSurface surface_;
  AnchorLayout layout_{surface_};
  SIZE minimumSize_{0, 0};  // the outer size at initialisation
  // Every path added to the list box, found again through the item's data. The list box holds
  // its text in Unicode, and a path with one of the characters that code page 932 has twice
  // (the NEC and IBM forms of the same sign) would come back as other bytes, match no entry of
  // the path list and stay in it after its deletion.
  std::vector<std::string> shownPaths_;
};

}  // namespace extraction

#endif  // EXTRACTION_WIN32_WIN32_PHOTO_BOX_LIST_DIALOG_H_
