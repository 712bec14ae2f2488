#include "extraction/win32/win32_extraction_progress_window.h"

#include <commctrl.h>

#include <string>

#include "extraction/win32/library_resources.h"

namespace extraction {

Win32ExtractionProgressWindow::Win32ExtractionProgressWindow(UINT titleId)
    : titleId_(titleId != 0 ? titleId : IDS_PROGRESS_TITLE) {
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_PROGRESS_CLASS};
  InitCommonControlsEx(&controls);
}

Win32ExtractionProgressWindow::~Win32ExtractionProgressWindow() {
  // Enable the owner first: were it still disabled when this window goes, the system would
  // activate some other program's window instead of it.
  ReenableOwner();
  if (window() != nullptr) DestroyWindow(window());
}

bool Win32ExtractionProgressWindow::Create() {
  if (window() != nullptr) return true;
  // The window the user was working in, as a window without a parent of its own takes it.
  HWND owner = GetActiveWindow();
  if (owner != nullptr && IsWindowEnabled(owner)) {
    EnableWindow(owner, FALSE);
    disabledOwner_ = owner;
  }
  if (CreateModeless(IDD_EXTRACTION_PROGRESS, owner)) return true;
  ReenableOwner();
  return false;
}

void Win32ExtractionProgressWindow::SetStepCount(int count) { label_.SetStepCount(count); }

// Only what changed is set: with thousands of photo-box files the bar moves every few of them,
// and under Wine each look-up of a control and each redraw is a trip to its window server.
void Win32ExtractionProgressWindow::Step() {
  ProcessPendingMessages();
  if (window() == nullptr) return;
  const int position = label_.PositionAfterSteps(++stepsDone_);
  if (position == shownPosition_) return;
  shownPosition_ = position;
  SendMessageA(bar_, PBM_SETPOS, position, 0);
  const std::string text = label_.TextAt(position);
  // Setting the same text again would only make the label flicker.
  if (text == shownText_) return;
  shownText_ = text;
  SetWindowTextA(percent_, text.c_str());
}

bool Win32ExtractionProgressWindow::IsCancelled() {
  ProcessPendingMessages();
  const bool cancelled = cancelled_;
  cancelled_ = false;
  return cancelled;
}

BOOL Win32ExtractionProgressWindow::OnInitDialog() {
  bar_ = GetDlgItem(window(), IDC_EXTRACTION_PROGRESS);
  percent_ = GetDlgItem(window(), IDC_PROGRESS_PERCENT);
  char shown[32] = "";
  GetWindowTextA(percent_, shown, sizeof shown);
  shownText_ = shown;
  shownPosition_ = label_.lower();
  SendMessageA(bar_, PBM_SETRANGE32, label_.lower(), label_.upper());
  SendMessageA(bar_, PBM_SETPOS, label_.lower(), 0);
  SetWindowTextA(window(), LoadLibraryString(titleId_).c_str());
  // As the list dialog before it, in front of whatever program is in front.
  SetForegroundWindow(window());
  return TRUE;
}

BOOL Win32ExtractionProgressWindow::OnMessage(UINT message, WPARAM wParam, LPARAM) {
  if (message != WM_COMMAND) return FALSE;
  switch (LOWORD(wParam)) {
    case IDCANCEL:  // the Cancel button, Esc and the close box
      // The run stops after the photo-box file in progress; the window stays until then.
      cancelled_ = true;
      return TRUE;
    case IDOK:  // Enter must not end the window
      return TRUE;
  }
  return FALSE;
}

void Win32ExtractionProgressWindow::ProcessPendingMessages() {
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      // Not ours to take: leave it for the program's own loop.
      PostQuitMessage(static_cast<int>(message.wParam));
      return;
    }
    if (IsEnterForThisWindow(message)) {
      // The dialog keyboard handling would make Enter press Cancel, the focused and default
      // button; a stray Enter must not stop the extraction, so it gives the OK command.
      SendMessageA(window(), WM_COMMAND, IDOK, 0);
      continue;
    }
    if (window() != nullptr && IsDialogMessageA(window(), &message)) continue;
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
}

bool Win32ExtractionProgressWindow::IsEnterForThisWindow(const MSG& message) const {
  return window() != nullptr && message.message == WM_KEYDOWN && message.wParam == VK_RETURN &&
         (message.hwnd == window() || IsChild(window(), message.hwnd));
}

void Win32ExtractionProgressWindow::ReenableOwner() {
  if (disabledOwner_ == nullptr) return;
  EnableWindow(disabledOwner_, TRUE);
  disabledOwner_ = nullptr;
}

}  // namespace extraction
