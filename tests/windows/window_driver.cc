/*
 * Drives and reads real windows through the Win32 API. Searches enumerate windows with callbacks
 * that hand their results back through a struct whose address travels in the LPARAM; waiting for a
 * dialog is the same search repeated by WaitUntil. Clicks are posted to the button itself, while
 * keys and mouse moves go through SendInput and so reach whatever window is in front or under the
 * pointer. The readers ask the window afresh at each call and keep nothing between calls.
 */
#include "tests/windows/window_driver.h"

#include <cstdlib>
#include <thread>

namespace window_driver {
namespace {

constexpr std::chrono::milliseconds kPollInterval{10};

struct DialogSearch {
  HWND owner;
  HWND except;
  HWND found = nullptr;
};

// TRUE goes on to the next window and FALSE ends the enumeration, so the first match wins. #32770
// is the window class of the system's dialogs, message boxes included.
BOOL CALLBACK MatchDialog(HWND window, LPARAM search) {
  auto& s = *reinterpret_cast<DialogSearch*>(search);
  if (window == s.except || ClassName(window) != "#32770" || !IsWindowVisible(window)) return TRUE;
  if (s.owner != nullptr && GetWindow(window, GW_OWNER) != s.owner) return TRUE;
  s.found = window;
  return FALSE;
}

// The system's own icons are shared: a box of this process shows the very handle that loading
// the same icon here gives.
Sign SignOf(HICON icon) {
  if (icon == nullptr) return Sign::kNone;
  if (icon == LoadIcon(nullptr, IDI_WARNING)) return Sign::kWarning;
  if (icon == LoadIcon(nullptr, IDI_INFORMATION)) return Sign::kInformation;
  return Sign::kOther;
}

// The icon is found by what it is, not by its id: Wine numbers its icon control differently
// from Windows and keeps it, visible but empty, in a box without an icon.
BOOL CALLBACK ReadBoxControl(HWND control, LPARAM seen) {
  SeenBox& box = *reinterpret_cast<SeenBox*>(seen);
  if (!IsWindowVisible(control)) return TRUE;
  if (lstrcmpiA(ClassName(control).c_str(), "Button") == 0) {
    box.buttons.insert(GetDlgCtrlID(control));
  } else if ((GetWindowLongA(control, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) {
    Sign sign = SignOf(reinterpret_cast<HICON>(SendMessageA(control, STM_GETICON, 0, 0)));
    if (sign != Sign::kNone) box.sign = sign;
  } else {
    // Each further visible control of this kind overwrites the text, so the last one enumerated
    // stays.
    box.text = WindowText(control);
  }
  return TRUE;
}

}  // namespace

std::ostream& operator<<(std::ostream& out, Sign sign) {
  // Indexed by the enumerator's value, so the order here must follow that of Sign.
  const char* names[] = {"no sign", "the warning sign", "the information sign", "another sign"};
  return out << names[static_cast<int>(sign)];
}

std::string WindowText(HWND window) {
  // The reported length leaves out the closing zero, hence one more byte; the resize then cuts the
  // string to what was really copied.
  std::string text(GetWindowTextLengthA(window) + 1, '\0');
  text.resize(GetWindowTextA(window, text.data(), static_cast<int>(text.size())));
  return text;
}

std::string ClassName(HWND window) {
  char name[64] = "";
  GetClassNameA(window, name, sizeof name);
  return name;
}

bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  // The condition is tested before the clock, so it runs at least once even with a timeout of
  // zero.
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(kPollInterval);
  }
  return true;
}

HWND FindDialog(DWORD thread, HWND owner, HWND except) {
  DialogSearch search{owner, except};
  EnumThreadWindows(thread, &MatchDialog, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

HWND WaitForDialog(DWORD thread, HWND owner, HWND except) {
  HWND found = nullptr;
  // Every poll assigns `found`, so after a timeout it holds the null of the last search.
  WaitUntil([&] { return (found = FindDialog(thread, owner, except)) != nullptr; });
  return found;
}

bool Click(HWND button) {
  if (button == nullptr || !IsWindowVisible(button) || !IsWindowEnabled(button)) return false;
  return PostMessageA(button, BM_CLICK, 0, 0);
}

bool PressKey(HWND window, WORD key) {
  HWND top = GetAncestor(window, GA_ROOT);
  if (!WaitUntil([top] {
        if (GetForegroundWindow() == top) return true;
        // This is only a request that the system may refuse; the next poll checks whether it took
        // effect.
        SetForegroundWindow(top);
        return false;
      })) {
    return false;
  }
  INPUT presses[2]{};
  for (INPUT& press : presses) {
    press.type = INPUT_KEYBOARD;
    press.ki.wVk = key;
  }
  // The first entry stays a key press and the second becomes its release; sent in one call, no
  // other input can come between them.
  presses[1].ki.dwFlags = KEYEVENTF_KEYUP;
  return SendInput(2, presses, sizeof(INPUT)) == 2;
}

namespace {

bool SendMouse(POINT at, DWORD flags) {
  const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
  INPUT input{};
  input.type = INPUT_MOUSE;
  // Absolute mouse positions run from 0 to 65535 across the primary screen. At a width of 1920, x
  // = 1919 gives 65535 and x = 960 gives 32785.
  input.mi.dx = MulDiv(at.x, 65535, width - 1);
  input.mi.dy = MulDiv(at.y, 65535, height - 1);
  input.mi.dwFlags = flags | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  return SendInput(1, &input, sizeof input) == 1;
}

}  // namespace

bool PointAt(HWND window) {
  RECT rect{};
  if (!GetWindowRect(window, &rect)) return false;
  return SendMouse({(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2}, 0);
}

bool Drag(POINT from, POINT to) {
  constexpr int kSteps = 10;
  bool sent = SendMouse(from, 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  // The call stands before `&& sent` here and below, so an earlier failure skips no later step and
  // the button is still released at the end.
  sent = SendMouse(from, MOUSEEVENTF_LEFTDOWN) && sent;
  for (int step = 1; step <= kSteps; ++step) {
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    // Multiplying before dividing keeps the steps even and ends exactly on `to`: over a distance
    // of 25, step 3 lands at 7 and step 10 at 25.
    sent = SendMouse(
               {from.x + (to.x - from.x) * step / kSteps, from.y + (to.y - from.y) * step / kSteps},
               0) &&
           sent;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  return SendMouse(to, MOUSEEVENTF_LEFTUP) && sent;
}

std::vector<std::string> ListItems(HWND list) {
  std::vector<std::string> items;
  const LRESULT count = SendMessageA(list, LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    // The list may change between the calls: an item gone reads as LB_ERR.
    const LRESULT length = SendMessageA(list, LB_GETTEXTLEN, i, 0);
    if (length == LB_ERR) break;
    std::string text(length + 1, '\0');
    const LRESULT got = SendMessageA(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text.data()));
    if (got == LB_ERR || got > length) break;
    text.resize(got);
    items.push_back(text);
  }
  return items;
}

int ListSelection(HWND list) {
  const LRESULT selected = SendMessageA(list, LB_GETCURSEL, 0, 0);
  return selected == LB_ERR ? -1 : static_cast<int>(selected);
}

SeenBox ReadMessageBox(HWND box) {
  SeenBox seen;
  seen.caption = WindowText(box);
  seen.owner = GetWindow(box, GW_OWNER);
  EnumChildWindows(box, &ReadBoxControl, reinterpret_cast<LPARAM>(&seen));
  return seen;
}

RECT RectInParent(HWND control) {
  RECT rect{};
  GetWindowRect(control, &rect);
  // The rectangle is passed as two points, its top-left and bottom-right corners, which are mapped
  // together.
  MapWindowPoints(HWND_DESKTOP, GetParent(control), reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

bool IsCentredOnScreen(HWND window) {
  RECT frame{};
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  if (!GetWindowRect(window, &frame) ||
      !GetMonitorInfoA(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor)) {
    return false;
  }
  const RECT& work = monitor.rcWork;
  // An odd remainder cannot be halved evenly: a frame 301 high in a work area of 1080 leaves 389
  // and 390, which passes. A window reaching past the left or top edge gives a negative gap and
  // fails.
  auto even = [](LONG before, LONG after) { return before >= 0 && std::abs(before - after) <= 1; };
  return even(frame.left - work.left, work.right - frame.right) &&
         even(frame.top - work.top, work.bottom - frame.bottom);
}

}  // namespace window_driver
