// The Windows build's progress window: a real modal dialog from the template "PROGRESS", whose
// events go to the plain logic of CDlgProgress. Texts are code page 932 bytes and go to the ANSI
// functions unchanged.
#include <windows.h>
// After windows.h, which it needs.
#include <commctrl.h>

#include <string>

#include "runtime/dlg_progress.h"
#include "runtime/progress_dialog_runner.h"

namespace {

// Carries out on the real window what CDlgProgress asks for. One object serves one dialog window:
// ProgressProc makes it at WM_INITDIALOG and deletes it at WM_DESTROY.
class Win32ProgressControls : public ProgressControls {
 public:
  explicit Win32ProgressControls(HWND dialog) : dialog_(dialog) {}

  void CreateBar() override {
    RECT rect;
    GetWindowRect(Item(CDlgProgress::kPlaceholderId), &rect);
    // GetWindowRect answers in screen coordinates, but a child window is placed in its parent's
    // client area. The rectangle is converted as two points, its corners.
    MapWindowPoints(nullptr, dialog_, reinterpret_cast<POINT*>(&rect), 2);
    bar_ = CreateWindowExA(0, PROGRESS_CLASSA, "", WS_CHILD | WS_VISIBLE | PBS_SMOOTH, rect.left,
                           rect.top, rect.right - rect.left, rect.bottom - rect.top, dialog_,
                           nullptr, GetModuleHandleA(nullptr), nullptr);
  }
  void SetCaption(const char* text) override { SetWindowTextA(dialog_, text); }
  void SetStopLabel(const char* text) override {
    SetDlgItemTextA(dialog_, CDlgProgress::kStopButtonId, text);
  }
  void ShowStopButton(bool shown) override {
    ShowWindow(Item(CDlgProgress::kStopButtonId), shown ? SW_SHOW : SW_HIDE);
  }
  void DisableStopButton() override {
    HWND button = Item(CDlgProgress::kStopButtonId);
    // A disabled button keeps no focus; the dialog itself takes the keys from now on.
    if (GetFocus() == button) SetFocus(dialog_);
    EnableWindow(button, FALSE);
  }
  std::string MessageLine(size_t limit) override {
    // The extra byte is for the terminator that GetDlgItemTextA writes. Its return value leaves
    // the terminator out, so the resize trims the string to the text, or to nothing on failure.
    std::string text(limit + 1, '\0');
    text.resize(GetDlgItemTextA(dialog_, CDlgProgress::kMessageLineId, text.data(),
                                static_cast<int>(text.size())));
    return text;
  }
  void SetMessageLine(const char* text) override {
    SetDlgItemTextA(dialog_, CDlgProgress::kMessageLineId, text);
  }
  void SetBar(int32_t maximum, int32_t position) override {
    if (bar_ == nullptr) return;
    // The range goes first, because the control holds a position within the range it has at that
    // moment.
    SendMessageA(bar_, PBM_SETRANGE32, 0, maximum);
    SendMessageA(bar_, PBM_SETPOS, position, 0);
  }
  void StartTimer(int timerId, int milliseconds) override {
    SetTimer(dialog_, timerId, milliseconds, nullptr);
    // Kept for EndWindow, which stops the timer by this number.
    timerId_ = timerId;
  }
  void EndWindow(int result) override {
    KillTimer(dialog_, timerId_);
    // EndDialog only marks the dialog as finished; the window goes once the procedure has
    // returned, and result becomes what DialogBoxParamA returns.
    EndDialog(dialog_, result);
  }

 private:
  HWND Item(int id) const { return GetDlgItem(dialog_, id); }

  HWND dialog_;
  HWND bar_ = nullptr;
  int timerId_ = 0;
};

// What the dialog procedure needs while the window exists.
struct OpenWindow {
  CDlgProgress* dialog;
  Win32ProgressControls* controls = nullptr;
};

INT_PTR CALLBACK ProgressProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    auto* open = reinterpret_cast<OpenWindow*>(lParam);
    // Stored before OnInitDialog runs, because calls made there can send messages back into this
    // procedure, which then needs the pointer.
    SetWindowLongPtrA(window, DWLP_USER, lParam);
    open->controls = new Win32ProgressControls(window);
    return open->dialog->OnInitDialog(*open->controls) ? TRUE : FALSE;
  }
  auto* open = reinterpret_cast<OpenWindow*>(GetWindowLongPtrA(window, DWLP_USER));
  // Messages such as WM_SETFONT arrive before WM_INITDIALOG, and WM_NCDESTROY after WM_DESTROY;
  // both find no pointer and get the default handling.
  if (open == nullptr) return FALSE;
  switch (message) {
    case WM_TIMER:
      open->dialog->OnTimer(static_cast<int>(wParam));
      return TRUE;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case CDlgProgress::kStopButtonId:
          if (HIWORD(wParam) == BN_CLICKED) open->dialog->OnStop();
          return TRUE;
        case IDOK:      // Enter
        case IDCANCEL:  // Escape, the close box, Alt+F4
          open->dialog->OnDismiss(LOWORD(wParam));
          return TRUE;
      }
      return FALSE;
    case WM_DESTROY:
      // The logic is told while its controls still exist; they are deleted only afterwards.
      open->dialog->OnDestroy();
      delete open->controls;
      open->controls = nullptr;
      SetWindowLongPtrA(window, DWLP_USER, 0);
      return FALSE;
  }
  return FALSE;
}

class Win32ProgressDialogRunner : public ProgressDialogRunner {
 public:
  int RunModal(CDlgProgress& dialog) override {
    // The progress bar's window class must be registered before CreateBar asks for a window of it.
    INITCOMMONCONTROLSEX classes{sizeof classes, ICC_PROGRESS_CLASS};
    InitCommonControlsEx(&classes);
    // Can live on the stack because DialogBoxParamA does not return until the dialog has ended. If
    // the dialog cannot be created, the result is -1 or 0 from the system, not a value given to
    // EndWindow.
    OpenWindow open{&dialog};
    INT_PTR result = DialogBoxParamA(
        GetModuleHandleA(nullptr), MAKEINTRESOURCEA(CDlgProgress::kTemplateId),
        static_cast<HWND>(dialog.Parent()), &ProgressProc, reinterpret_cast<LPARAM>(&open));
    return static_cast<int>(result);
  }
};

}  // namespace

ProgressDialogRunner& ProgressDialogRunner::Default() {
  static Win32ProgressDialogRunner runner;
  return runner;
}
