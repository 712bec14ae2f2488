/*
 * Ties a dialog window to its object: both ways of making one pass `this` as the creation
 * parameter, which the shared procedure stores in the window and uses to route later messages.
 */
#include "extraction/win32/dialog_window.h"

#include "extraction/win32/library_resources.h"

namespace extraction {

INT_PTR DialogWindow::RunModal(int templateId, HWND owner) {
  return DialogBoxParamA(LibraryModule(), MAKEINTRESOURCEA(templateId), owner, &Procedure,
                         reinterpret_cast<LPARAM>(this));
}

bool DialogWindow::CreateModeless(int templateId, HWND owner) {
  return CreateDialogParamA(LibraryModule(), MAKEINTRESOURCEA(templateId), owner, &Procedure,
                            reinterpret_cast<LPARAM>(this)) != nullptr;
}

INT_PTR CALLBACK DialogWindow::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    auto* self = reinterpret_cast<DialogWindow*>(lParam);
    // Both links are set before OnInitDialog, since messages its control calls provoke re-enter
    // this procedure and handlers rely on window().
    SetWindowLongPtrA(window, DWLP_USER, lParam);
    self->window_ = window;
    return self->OnInitDialog();
  }
  // Messages sent while the window is being made, before WM_INITDIALOG, find no object yet and
  // get the default handling.
  auto* self = reinterpret_cast<DialogWindow*>(GetWindowLongPtrA(window, DWLP_USER));
  if (self == nullptr) return FALSE;
  // The last message a window gets: cutting both links here makes window() null again, and
  // OnMessage never sees it.
  if (message == WM_NCDESTROY) {
    self->window_ = nullptr;
    SetWindowLongPtrA(window, DWLP_USER, 0);
    return FALSE;
  }
  return self->OnMessage(message, wParam, lParam);
}

}  // namespace extraction
