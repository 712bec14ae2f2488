// A thin base for the library's dialogs: it makes the dialog from one of the library's templates,
// binds the window to its object and hands the window's messages to the object. That is all the
// library needs of a dialog framework.
#ifndef EXTRACTION_WIN32_DIALOG_WINDOW_H_
#define EXTRACTION_WIN32_DIALOG_WINDOW_H_

#include <windows.h>

namespace extraction {

class DialogWindow {
 public:
  DialogWindow(const DialogWindow&) = delete;
  DialogWindow& operator=(const DialogWindow&) = delete;
  virtual ~DialogWindow() = default;

  // The dialog's window while it exists, else null.
  HWND window() const { return window_; }

 protected:
  DialogWindow() = default;

  // Runs the dialog modally; the value given to EndDialog, or -1 when it cannot be shown.
  INT_PTR RunModal(int templateId, HWND owner);
  // Creates the dialog modeless; false when it cannot be made.
  bool CreateModeless(int templateId, HWND owner);

  // WM_INITDIALOG, once the controls exist; TRUE lets the system focus the first control.
  virtual BOOL OnInitDialog() { return TRUE; }
  // Every later message; TRUE when handled, as a dialog procedure answers.
  virtual BOOL OnMessage(UINT message, WPARAM wParam, LPARAM lParam) = 0;

 private:
  static INT_PTR CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  HWND window_ = nullptr;
};

}  // namespace extraction

#endif  // EXTRACTION_WIN32_DIALOG_WINDOW_H_
