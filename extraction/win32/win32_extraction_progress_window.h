// The real progress window of an extraction: modeless, with a bar, a percentage label and a
// Cancel button that only raises a flag for the run to read between photo-box files. While it
// exists the window it was opened over is disabled.
#ifndef EXTRACTION_WIN32_WIN32_EXTRACTION_PROGRESS_WINDOW_H_
#define EXTRACTION_WIN32_WIN32_EXTRACTION_PROGRESS_WINDOW_H_

#include <windows.h>

#include <string>

#include "extraction/extraction_windows.h"
#include "extraction/progress_label.h"
#include "extraction/win32/dialog_window.h"
#include "extraction/win32/resource.h"

namespace extraction {

class Win32ExtractionProgressWindow : public ExtractionProgressWindow, private DialogWindow {
 public:
  // A title string id of 0 means the usual title.
  explicit Win32ExtractionProgressWindow(UINT titleId = 0);
  ~Win32ExtractionProgressWindow() override;

  bool Create() override;
  void SetStepCount(int count) override;
  void Step() override;
  bool IsCancelled() override;

 private:
  BOOL OnInitDialog() override;
  BOOL OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

  void ProcessPendingMessages();
  bool IsEnterForThisWindow(const MSG& message) const;
  void ReenableOwner();

  const UINT titleId_;
  ProgressLabel label_;
  int stepsDone_ = 0;
  HWND bar_ = nullptr;
  HWND percent_ = nullptr;
  int shownPosition_ = 0;  // the bar's
  std::string shownText_;  // the percentage label's
  bool cancelled_ = false;
  HWND disabledOwner_ = nullptr;  // the owner this window disabled, to enable again
};

}  // namespace extraction

#endif  // EXTRACTION_WIN32_WIN32_EXTRACTION_PROGRESS_WINDOW_H_
