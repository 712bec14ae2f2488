// The Windows build's extraction windows: the real list dialog, progress window and
// cancellation message.
#include "extraction/win32/win32_extraction_windows.h"

#include <windows.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "extraction/extraction_windows.h"
#include "extraction/win32/library_resources.h"
#include "extraction/win32/resource.h"
#include "extraction/win32/win32_extraction_progress_window.h"
#include "extraction/win32/win32_photo_box_list_dialog.h"

namespace extraction {
namespace {

class Win32ExtractionWindows : public ExtractionWindows {
 public:
  std::unique_ptr<PhotoBoxListDialog> CreateListDialog(
      std::vector<std::string> initialPaths) override {
    return std::make_unique<Win32PhotoBoxListDialog>(std::move(initialPaths));
  }

  std::unique_ptr<ExtractionProgressWindow> CreateProgressWindow() override {
    return std::make_unique<Win32ExtractionProgressWindow>();
  }

  // Blocks until the user closes the box. With no active window on the calling thread,
  // GetActiveWindow gives null and the box has no owner.
  void ShowCancelledMessage() override {
    MessageBoxA(GetActiveWindow(), LoadLibraryString(IDS_CONVERSION_CANCELLED).c_str(),
                LoadLibraryString(IDS_APPLICATION_TITLE).c_str(), MB_OK);
  }
};

}  // namespace

// The one object is built on the first call and shared by every later one. It belongs to this
// function, so callers must not delete it. It has no fields of its own, so nothing carries over
// from one run to the next.
ExtractionWindows& DefaultExtractionWindows() {
  static Win32ExtractionWindows windows;
  return windows;
}

}  // namespace extraction
