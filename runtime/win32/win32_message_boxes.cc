// The Windows build's message boxes: real modal message boxes. Texts are code page 932 bytes,
// shown with each of the seam's escapes as its character, so that a path in a message names the
// folder as the user sees it.
#include <windows.h>

#include "platform/win32/win32_names.h"
#include "runtime/message_boxes.h"

namespace QV {
namespace {

class Win32MessageBoxes : public MessageBoxes {
 public:
  void ShowWarning(const char* caption, const char* text) override {
    Show(caption, text, MB_OK | MB_ICONEXCLAMATION);
  }
  bool AskYesNo(const char* caption, const char* text) override {
    return Show(caption, text, MB_YESNO | MB_ICONEXCLAMATION) == IDYES;
  }
  void ShowPlain(const char* caption, const char* text) override { Show(caption, text, MB_OK); }
  void ShowInformation(const char* caption, const char* text) override {
    Show(caption, text, MB_OK | MB_ICONINFORMATION);
  }
  bool AskQuestion(const char* caption, const char* text) override {
    return Show(caption, text, MB_YESNO | MB_ICONINFORMATION) == IDYES;
  }

 private:
  static int Show(const char* caption, const char* text, UINT type) {
    // The window the user is working in owns the box, so that it stays disabled until the box
    // is answered. With no active window, MB_TASKMODAL still disables every top-level window of
    // the thread (a progress window shown without activation, say) while the box is up.
    HWND owner = GetActiveWindow();
    if (owner == nullptr) type |= MB_TASKMODAL;
    // The converter may have been started from another program: the box must not open behind it.
    type |= MB_SETFOREGROUND;
    // A null caption would make the system write its own ("Error"); a null text is an empty box.
    using platform::win32::DisplayText;
    return MessageBoxW(owner, DisplayText(text != nullptr ? text : "").c_str(),
                       DisplayText(caption != nullptr ? caption : "").c_str(), type);
  }
};

}  // namespace

MessageBoxes& MessageBoxes::Default() {
  static Win32MessageBoxes boxes;
  return boxes;
}

}  // namespace QV
