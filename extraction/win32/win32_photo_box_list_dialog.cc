#include "extraction/win32/win32_photo_box_list_dialog.h"

#include <commctrl.h>
#include <commdlg.h>

#include <algorithm>
#include <utility>

#include "extraction/win32/library_resources.h"
#include "extraction/win32/resource.h"
#include "platform/win32/win32_names.h"

namespace extraction {
namespace {

// "デジカメPelmar フォトボックス ファイル (*.xpb)|*.xpb|全てのファイル (*.*)|*.*||": photo-box
// files first, then every file; '|' stands for the NUL separators of the file-open dialog.
constexpr char kFileFilter[] =
    "\x83\x66\x83W\x83J\x83\x81Pelmar \x83t\x83H\x83g\x83{\x83\x62\x83N\x83X "
    "\x83t\x83@\x83\x43\x83\x8b (*.xpb)|*.xpb|"
    "\x91S\x82\xc4\x82\xcc\x83t\x83@\x83\x43\x83\x8b (*.*)|*.*||";

// The list box's tip is long; wrapped at this width it stays beside the list.
constexpr int kListTipWidth = 150;
// The most characters a chosen file's path may have: the longest path the system takes.
constexpr size_t kLongestChosenPath = 32768;

std::string FilterWithNuls() {
  std::string filter(kFileFilter);
  std::replace(filter.begin(), filter.end(), '|', '\0');
  return filter;
}

}  // namespace

Win32PhotoBoxListDialog::Win32PhotoBoxListDialog(std::vector<std::string> initialPaths)
    : paths_(std::move(initialPaths)) {
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_WIN95_CLASSES};
  InitCommonControlsEx(&controls);
}

bool Win32PhotoBoxListDialog::RunModal() {
  // The window the user is working in, if any, waits while the list is reviewed.
  return DialogWindow::RunModal(IDD_PHOTO_BOX_LIST, GetActiveWindow()) == IDOK;
}

BOOL Win32PhotoBoxListDialog::OnInitDialog() {
  for (const std::string& path : paths_.Paths()) AddToListBox(path);
  RefreshHorizontalExtent();
  CreateToolTips();
  RegisterAnchors();
  RECT outer;
  GetWindowRect(window(), &outer);
  minimumSize_ = {outer.right - outer.left, outer.bottom - outer.top};
  // The library may be called by a program that is not in front; the list must not open behind.
  SetForegroundWindow(window());
  return TRUE;
}

BOOL Win32PhotoBoxListDialog::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDOK:
          // Enter reaches here even while the start button is disabled.
          if (IsWindowEnabled(Item(IDOK))) EndDialog(window(), IDOK);
          return TRUE;
        case IDCANCEL:
          EndDialog(window(), IDCANCEL);
          return TRUE;
        case IDC_ADD_PHOTO_BOX:
          OnAdd();
          return TRUE;
        case IDC_DELETE_PHOTO_BOX:
          OnDelete();
          return TRUE;
      }
      return FALSE;
    case WM_SIZE:
      // Minimising leaves the controls where they are, for the restore.
      if (wParam == SIZE_RESTORED) layout_.Layout();
      return FALSE;
    case WM_GETMINMAXINFO: {
      auto* limits = reinterpret_cast<MINMAXINFO*>(lParam);
      limits->ptMinTrackSize = {minimumSize_.cx, minimumSize_.cy};
      return TRUE;
    }
  }
  return FALSE;
}

void Win32PhotoBoxListDialog::OnAdd() {
  std::string path = AskForFile();
  if (path.empty()) return;
  if (!paths_.Add(path)) {
    MessageBoxA(window(), LoadLibraryString(IDS_ALREADY_LISTED).c_str(),
                LoadLibraryString(IDS_APPLICATION_TITLE).c_str(), MB_OK);
    return;
  }
  AddToListBox(paths_.Paths().back());  // as the list took it
  EnableStartAndDelete(true);
  RefreshHorizontalExtent();
}

std::string Win32PhotoBoxListDialog::AskForFile() {
  // The filter's pieces are separated by NULs, which the conversion keeps.
  const std::wstring filter = platform::win32::WideText(FilterWithNuls());
  // Room for a path past the old limit of 260, in a folder of any name.
  std::wstring file(kLongestChosenPath, L'\0');
  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = window();
  dialog.lpstrFilter = filter.c_str();
  dialog.nFilterIndex = 1;
  dialog.lpstrFile = file.data();
  dialog.nMaxFile = static_cast<DWORD>(file.size());
  // A name typed for a file that is not there would only make the whole run fail later.
  dialog.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;
  if (!GetOpenFileNameW(&dialog)) return {};
  file.resize(wcsnlen(file.data(), file.size()));
  return platform::win32::NarrowPath(file);
}

void Win32PhotoBoxListDialog::OnDelete() {
  HWND list = Item(IDC_PHOTO_BOX_LIST);
  const LRESULT selected = SendMessageA(list, LB_GETCURSEL, 0, 0);
  if (selected == LB_ERR) return;
  const std::string text = ItemPath(list, static_cast<int>(selected));
  SendMessageA(list, LB_DELETESTRING, selected, 0);
  const int remaining = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
  if (remaining == 0) EnableStartAndDelete(false);
  paths_.Remove(text);
  const int next = PhotoBoxList::SelectionAfterDelete(static_cast<int>(selected), remaining);
  if (next >= 0) SendMessageA(list, LB_SETCURSEL, next, 0);
  RefreshHorizontalExtent();
}

void Win32PhotoBoxListDialog::AddToListBox(const std::string& path) {
  HWND list = Item(IDC_PHOTO_BOX_LIST);
  // Shown with the folder's own characters where the code page has none.
  const std::wstring shown = platform::win32::DisplayText(path);
  const LRESULT index =
      SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(shown.c_str()));
  if (index < 0) return;
  SendMessageA(list, LB_SETITEMDATA, index, static_cast<LPARAM>(shownPaths_.size()));
  shownPaths_.push_back(path);
}

std::string Win32PhotoBoxListDialog::ItemPath(HWND list, int index) const {
  const LRESULT key = SendMessageA(list, LB_GETITEMDATA, index, 0);
  if (key < 0 || static_cast<size_t>(key) >= shownPaths_.size()) return {};
  return shownPaths_[key];
}

void Win32PhotoBoxListDialog::RefreshHorizontalExtent() {
  HWND list = Item(IDC_PHOTO_BOX_LIST);
  HDC dc = GetDC(list);
  HGDIOBJ previous =
      SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(list, WM_GETFONT, 0, 0)));
  const int extent = paths_.HorizontalExtent([dc](const std::string& path) {
    SIZE size{};
    const std::wstring shown = platform::win32::DisplayText(path);
    GetTextExtentPoint32W(dc, shown.data(), static_cast<int>(shown.size()), &size);
    return static_cast<int>(size.cx);
  });
  SelectObject(dc, previous);
  ReleaseDC(list, dc);
  SendMessageA(list, LB_SETHORIZONTALEXTENT, extent, 0);
  if (paths_.empty()) EnableStartAndDelete(false);
}

void Win32PhotoBoxListDialog::EnableStartAndDelete(bool enable) {
  HWND focus = GetFocus();
  if (!enable && (focus == Item(IDOK) || focus == Item(IDC_DELETE_PHOTO_BOX))) {
    // A disabled button loses the focus and leaves the dialog without one, deaf to Esc; the
    // list box takes it over.
    SendMessageA(window(), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(Item(IDC_PHOTO_BOX_LIST)), TRUE);
  }
  EnableWindow(Item(IDOK), enable);
  EnableWindow(Item(IDC_DELETE_PHOTO_BOX), enable);
}

void Win32PhotoBoxListDialog::CreateToolTips() {
  struct Tip {
    int control;
    UINT text;
    int maxWidth;
  };
  for (const Tip& tip :
       {Tip{IDC_DELETE_PHOTO_BOX, IDS_TIP_DELETE, -1}, Tip{IDC_ADD_PHOTO_BOX, IDS_TIP_ADD, -1},
        Tip{IDC_PHOTO_BOX_LIST, IDS_TIP_LIST, kListTipWidth}}) {
    // Owned by the dialog, so the tips go when it goes. TTS_ALWAYSTIP shows them even while the
    // dialog is inactive.
    HWND tips = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr,
                                WS_POPUP | TTS_BALLOON | TTS_ALWAYSTIP | TTS_NOPREFIX,
                                CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                window(), nullptr, LibraryModule(), nullptr);
    if (tips == nullptr) continue;
    std::string text = LoadLibraryString(tip.text);
    TOOLINFOA tool{};
    tool.cbSize = TTTOOLINFOA_V2_SIZE;
    // The tip watches the control's own mouse messages, so it shows over the control without
    // the dialog relaying them.
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = window();
    tool.uId = reinterpret_cast<UINT_PTR>(Item(tip.control));
    tool.lpszText = text.data();
    SendMessageA(tips, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
    if (tip.maxWidth > 0) SendMessageA(tips, TTM_SETMAXTIPWIDTH, 0, tip.maxWidth);
  }
}

void Win32PhotoBoxListDialog::RegisterAnchors() {
  constexpr unsigned kCorner = kAnchorRight | kAnchorBottom | kKeepWidth | kKeepHeight;
  constexpr unsigned kRightEdge = kAnchorRight | kKeepWidth | kKeepHeight;
  constexpr unsigned kStretch = kAnchorRight | kAnchorBottom;
  for (auto [id, flags] :
       {std::pair{IDOK, kCorner}, std::pair{IDCANCEL, kCorner},
        std::pair{IDC_DELETE_PHOTO_BOX, kRightEdge}, std::pair{IDC_ADD_PHOTO_BOX, kRightEdge},
        std::pair{IDC_PHOTO_BOX_LIST, kStretch}}) {
    layout_.Register(Win32LayoutSurface::ControlOf(Item(id)), kMeasureNow, flags);
  }
}

}  // namespace extraction
