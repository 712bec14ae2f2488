// Small hands for tests that use real windows the way a person does: find a window by what it
// shows, read its controls, click its buttons and press keys on it. Every wait polls until the
// window has reacted, because under Wine a window takes its time to appear and to answer.
#ifndef TESTS_WINDOWS_WINDOW_DRIVER_H_
#define TESTS_WINDOWS_WINDOW_DRIVER_H_

#include <windows.h>

#include <chrono>
#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace window_driver {

// Long enough for a slow start of Wine's display driver; a window that has not reacted by then
// never will.
constexpr std::chrono::milliseconds kTimeout{10000};

std::string WindowText(HWND window);
std::string ClassName(HWND window);

// Polls `condition` until it holds (true) or the time is up (false).
bool WaitUntil(const std::function<bool()>& condition,
               std::chrono::milliseconds timeout = kTimeout);

// A visible dialog of the thread other than `except`; with `owner`, only one owned by it.
HWND FindDialog(DWORD thread, HWND owner = nullptr, HWND except = nullptr);
HWND WaitForDialog(DWORD thread, HWND owner = nullptr, HWND except = nullptr);

// Clicks an enabled button. Posted, so that a click that opens a modal window does not hold the
// driver. False for a button a person could not click.
bool Click(HWND button);

// Presses and releases a key through the system's input, as the keyboard would, but only while
// `window` is the window in front; false when it could not be brought there.
bool PressKey(HWND window, WORD key);

// Moves the mouse pointer through the system's input to the middle of the window.
bool PointAt(HWND window);

// Drags with the left mouse button, through the system's input, from one screen point to
// another, in small steps as a hand does.
bool Drag(POINT from, POINT to);

// The items of a list box in display order, and the selected index (-1 for none).
std::vector<std::string> ListItems(HWND list);
int ListSelection(HWND list);

// The sign a message box shows beside its text.
enum class Sign { kNone, kWarning, kInformation, kOther };
std::ostream& operator<<(std::ostream& out, Sign sign);  // for a test's failure

// What a person sees in a message box.
struct SeenBox {
  std::string caption;
  std::string text;
  std::set<int> buttons;  // control ids: IDOK, IDYES, ...
  Sign sign = Sign::kNone;
  HWND owner = nullptr;
};
SeenBox ReadMessageBox(HWND box);

// A control's rectangle in its parent's client coordinates.
RECT RectInParent(HWND control);

// Whether the window stands in the middle of its monitor's work area (the screen without the
// task bar), to the pixel that halving leaves.
bool IsCentredOnScreen(HWND window);

}  // namespace window_driver

#endif  // TESTS_WINDOWS_WINDOW_DRIVER_H_
