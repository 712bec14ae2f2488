// The real progress window under a running conversion, used the way a person uses it: the
// test's thread runs the window, the conversion runs on its worker thread, and a driver thread
// finds the window, reads what it shows and presses STOP, Escape, Enter or the close box with
// the X server's own mouse and keyboard (xdotool). The first picture copy of the conversion
// waits until the driver lets it go, so that the window can be seen while the worker is busy.
#include <gtest/gtest.h>
#include <windows.h>
// After windows.h, which it needs.
#include <commctrl.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "albumstore/move_dir_thread.h"
#include "platform/env.h"
#include "runtime/dlg_progress.h"
#include "tests/albumstore/conversion_fixture.h"
#include "tests/windows/window_driver.h"

namespace {

using albumstore_test::ConversionFixture;
using albumstore_test::CopyGate;
using albumstore_test::kListFileName;
using QV::QV_String;
using std::chrono::milliseconds;
using std::chrono::steady_clock;

// "アルバム変換"
const char kTitle[] = "\x83\x41\x83\x8b\x83\x6f\x83\x80\x95\xcf\x8a\xb7";
// "アルバムを作成しています。"
const char kMessage[] =
    "\x83\x41\x83\x8b\x83\x6f\x83\x80\x82\xf0\x8d\xec\x90\xac\x82\xb5\x82\xc4\x82\xa2\x82\xdc"
    "\x82\xb7\x81\x42";
// "中止"
const char kStopLabel[] = "\x92\x86\x8e\x7e";
// "中止しています。お待ちください。"
const char kStopProgress[] =
    "\x92\x86\x8e\x7e\x82\xb5\x82\xc4\x82\xa2\x82\xdc\x82\xb7\x81\x42\x82\xa8\x91\xd2\x82\xbf"
    "\x82\xad\x82\xbe\x82\xb3\x82\xa2\x81\x42";

// Wine's display driver may start slowly; a window that has not appeared by then never will.
constexpr auto kWindowTimeout = std::chrono::seconds(15);
// A key or click through the X server takes up to a second and a half to act under Wine, and a
// freshly shown window ignores input for a while: an action is repeated until it has acted.
constexpr auto kActionRetry = std::chrono::milliseconds(2500);
constexpr auto kActionTimeout = std::chrono::seconds(15);

std::string Text(HWND window) {
  char text[1024] = "";
  GetWindowTextA(window, text, sizeof text);
  return text;
}

std::string ClassOf(HWND window) {
  char name[64] = "";
  GetClassNameA(window, name, sizeof name);
  return name;
}

// The rectangle of a child in the dialog's client coordinates.
RECT ClientRectOf(HWND dialog, HWND child) {
  RECT rect;
  GetWindowRect(child, &rect);
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

// Where the dialog manager puts a control given in dialog units: it converts the position and
// the size each on its own.
RECT DialogUnits(HWND dialog, int x, int y, int width, int height) {
  RECT units{x, y, width, height};
  MapDialogRect(dialog, &units);
  return {units.left, units.top, units.left + units.right, units.top + units.bottom};
}

std::string Show(const RECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + " " +
         std::to_string(r.right - r.left) + "x" + std::to_string(r.bottom - r.top);
}

// Runs xdotool, the X server's own input, from inside Wine (which starts Unix programs).
bool Xdotool(const std::string& arguments) {
  std::string command = "Z:\\usr\\bin\\xdotool " + arguments;
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &process)) {
    return false;
  }
  WaitForSingleObject(process.hProcess, 10000);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return true;
}

void ClickAt(POINT point) {
  Xdotool("mousemove " + std::to_string(point.x) + " " + std::to_string(point.y) + " click 1");
}

POINT CentreOf(HWND window) {
  RECT rect;
  GetWindowRect(window, &rect);
  return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

// The close box, found where the window says it is.
POINT CloseBoxOf(HWND window) {
  RECT rect;
  GetWindowRect(window, &rect);
  for (int y = rect.top; y < rect.top + 40; ++y) {
    for (int x = rect.right - 1; x > rect.right - 60; --x) {
      if (SendMessageA(window, WM_NCHITTEST, 0, MAKELPARAM(x, y)) == HTCLOSE) {
        return {x - 4, y + 4};
      }
    }
  }
  return {rect.right - 10, rect.top + 10};
}

// Writes what the screen shows of the window as a 24-bit bitmap file.
bool SaveWindowPicture(HWND window, const std::string& path) {
  RECT rect;
  GetWindowRect(window, &rect);
  int width = rect.right - rect.left;
  int height = rect.bottom - rect.top;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, width, height, screen, rect.left, rect.top, SRCCOPY);
  GdiFlush();
  int stride = (width * 3 + 3) & ~3;
  BITMAPFILEHEADER file{};
  file.bfType = 0x4D42;
  file.bfOffBits = sizeof file + sizeof(BITMAPINFOHEADER);
  file.bfSize = file.bfOffBits + stride * height;
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(&file), sizeof file);
  out.write(reinterpret_cast<const char*>(&info.bmiHeader), sizeof info.bmiHeader);
  out.write(static_cast<const char*>(bits), stride * height);
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return out.good();
}

std::string ArtefactPath(const char* name) {
  char module[MAX_PATH] = "";
  GetModuleFileNameA(nullptr, module, MAX_PATH);
  std::string path = module;
  return path.substr(0, path.rfind('\\') + 1) + name;
}

template <typename Condition>
bool WaitFor(Condition condition, steady_clock::duration timeout) {
  auto deadline = steady_clock::now() + timeout;
  while (!condition()) {
    if (steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(milliseconds(10));
  }
  return true;
}

// What a person sees in the window.
struct Seen {
  std::string caption;
  std::string message;
  std::string stopLabel;
  bool stopVisible = false;
  bool stopEnabled = false;
  int barMaximum = -1;
  int barPosition = -1;
  HWND bar = nullptr;
};

BOOL CALLBACK FindBar(HWND child, LPARAM found) {
  if (ClassOf(child) != PROGRESS_CLASSA) return TRUE;
  *reinterpret_cast<HWND*>(found) = child;
  return FALSE;
}

Seen Look(HWND window) {
  Seen seen;
  seen.caption = Text(window);
  seen.message = Text(GetDlgItem(window, CDlgProgress::kMessageLineId));
  HWND stop = GetDlgItem(window, CDlgProgress::kStopButtonId);
  seen.stopLabel = Text(stop);
  seen.stopVisible = IsWindowVisible(stop);
  seen.stopEnabled = IsWindowEnabled(stop);
  EnumChildWindows(window, &FindBar, reinterpret_cast<LPARAM>(&seen.bar));
  if (seen.bar != nullptr) {
    seen.barMaximum = static_cast<int>(SendMessageA(seen.bar, PBM_GETRANGE, FALSE, 0));
    seen.barPosition = static_cast<int>(SendMessageA(seen.bar, PBM_GETPOS, 0, 0));
  }
  return seen;
}

struct FindArgs {
  HWND found = nullptr;
};

BOOL CALLBACK MatchDialog(HWND window, LPARAM args) {
  if (ClassOf(window) != "#32770" || !IsWindowVisible(window)) return TRUE;
  reinterpret_cast<FindArgs*>(args)->found = window;
  return FALSE;
}

HWND WaitForWindow(DWORD thread) {
  FindArgs args;
  WaitFor(
      [&] {
        EnumThreadWindows(thread, &MatchDialog, reinterpret_cast<LPARAM>(&args));
        return args.found != nullptr;
      },
      kWindowTimeout);
  return args.found;
}

enum class Action { kStopButton, kEscape, kEnter, kCloseBox };

const char* NameOf(Action action) {
  switch (action) {
    case Action::kStopButton:
      return "STOP";
    case Action::kEscape:
      return "Escape";
    case Action::kEnter:
      return "Enter";
    case Action::kCloseBox:
      return "close box";
  }
  return "";
}

class ProgressWindowTest : public ConversionFixture {
 protected:
  ProgressWindowTest() {
    WriteSettings(std::string("[SYSTEM]\r\nConfigFileNameInCategory=") + kListFileName +
                  "\r\n[MESSAGE]\r\nSTOPPROGRESS=" + kStopProgress + "\r\n");
  }

  void Act(HWND window, Action action) {
    switch (action) {
      case Action::kStopButton:
        ClickAt(CentreOf(GetDlgItem(window, CDlgProgress::kStopButtonId)));
        break;
      case Action::kEscape:
      case Action::kEnter:
        // A click on the caption makes the window the one that gets the keys.
        ClickAt({CentreOf(window).x, CloseBoxOf(window).y});
        Xdotool(action == Action::kEscape ? "key Escape" : "key Return");
        break;
      case Action::kCloseBox:
        ClickAt(CloseBoxOf(window));
        break;
    }
  }
};

TEST_F(ProgressWindowTest, FollowsTheWorkerAndStopsItWhicheverWayTheUserAsks) {
  for (Action action : {Action::kStopButton, Action::kEscape, Action::kEnter, Action::kCloseBox}) {
    SCOPED_TRACE(NameOf(action));
    std::string category = NewCategory(std::string("c") + std::to_string(static_cast<int>(action)));
    CopyGate gate;
    MoveDirThread worker;
    worker.albums = StandardTable();
    worker.categoryPath = category.c_str();
    CDlgProgress dialog(QV_String(""), QV_String(""), 100, nullptr, &worker, true);
    worker.SetProgressDialog(&dialog);
    dialog.SetTitle(QV_String(kTitle));
    dialog.SetMessage(QV_String(kMessage));
    dialog.SetStopText(QV_String(kStopLabel));

    Seen busy, stopping;
    bool stayedOpen = false, closedAfterWorker = false;
    milliseconds closeDelay{-1};
    const DWORD windowThread = GetCurrentThreadId();
    std::thread driver([&] {
      HWND window = WaitForWindow(windowThread);
      if (window == nullptr) return;  // the gate lets the run end by itself
      // The three albums are made and the worker waits at the first copy.
      WaitFor([&] { return Look(window).barPosition == 2; }, kActionTimeout);
      busy = Look(window);
      if (action == Action::kStopButton) {
        SaveWindowPicture(window, ArtefactPath("progress_window.bmp"));
        RECT client;
        GetClientRect(window, &client);
        std::vector<std::pair<std::string, std::string>> layout = {
            {Show(DialogUnits(window, 0, 0, 240, 109)), Show(client)},
            {Show(DialogUnits(window, 7, 7, 226, 23)),
             Show(ClientRectOf(window, GetDlgItem(window, CDlgProgress::kMessageLineId)))},
            {Show(DialogUnits(window, 7, 37, 226, 23)), Show(ClientRectOf(window, busy.bar))},
            {Show(DialogUnits(window, 99, 87, 54, 15)),
             Show(ClientRectOf(window, GetDlgItem(window, CDlgProgress::kStopButtonId)))},
        };
        for (const auto& [expected, actual] : layout) EXPECT_EQ(actual, expected);
        EXPECT_TRUE(window_driver::IsCentredOnScreen(window));
      }
      auto deadline = steady_clock::now() + kActionTimeout;
      while (!dialog.StopRequested() && steady_clock::now() < deadline) {
        Act(window, action);
        WaitFor([&] { return dialog.StopRequested(); }, kActionRetry);
      }
      // A tick later the window shows the stop, and it is still there: the worker is busy.
      std::this_thread::sleep_for(milliseconds(2 * CDlgProgress::kTimerMilliseconds + 100));
      stopping = Look(window);
      if (action == Action::kStopButton) {
        SaveWindowPicture(window, ArtefactPath("progress_window_stopping.bmp"));
      }
      stayedOpen = IsWindow(window) && IsWindowVisible(window);
      gate.open = true;
      WaitFor([&] { return worker.IsFinished(); }, kActionTimeout);
      auto finishedAt = steady_clock::now();
      closedAfterWorker = WaitFor([&] { return !IsWindow(window); }, kActionTimeout);
      closeDelay = std::chrono::duration_cast<milliseconds>(steady_clock::now() - finishedAt);
    });
    EXPECT_EQ(dialog.DoModal(), CDlgProgress::kEndedByWorker);
    driver.join();
    worker.StopAndWait();

    ASSERT_NE(busy.bar, nullptr) << "no window with a progress bar appeared";
    EXPECT_EQ(busy.caption, kTitle);
    EXPECT_EQ(busy.message, kMessage);
    EXPECT_EQ(busy.stopLabel, kStopLabel);
    EXPECT_TRUE(busy.stopVisible);
    EXPECT_TRUE(busy.stopEnabled);
    EXPECT_EQ(busy.barMaximum, 10);
    EXPECT_EQ(busy.barPosition, 2);

    EXPECT_TRUE(stayedOpen) << "the window must stay while the worker still writes";
    EXPECT_EQ(stopping.message, kStopProgress);
    EXPECT_FALSE(stopping.stopEnabled);
    EXPECT_EQ(stopping.barMaximum, 0);
    EXPECT_EQ(stopping.barPosition, 0);

    EXPECT_TRUE(closedAfterWorker);
    EXPECT_LE(closeDelay.count(), 2 * CDlgProgress::kTimerMilliseconds + 100)
        << "the window closes on the first tick after the worker's end";
    EXPECT_EQ(worker.result, MoveDirThread::kStopped);
    ExpectNothingMadeLeft(category);
  }
  ExpectSourcesUnchanged();
}

// The worker's thread is refused: the window must not wait for a worker that never runs.
TEST_F(ProgressWindowTest, ClosesAtOnceWhenTheWorkersThreadIsRefused) {
  class Refused : public MoveDirThread {
   public:
    bool StartThread() override { return false; }
  } worker;
  std::string category = NewCategory("refused");
  worker.albums = StandardTable();
  worker.categoryPath = category.c_str();
  CDlgProgress dialog(QV_String(""), QV_String(""), 100, nullptr, &worker, true);
  worker.SetProgressDialog(&dialog);
  auto start = steady_clock::now();
  EXPECT_EQ(dialog.DoModal(), CDlgProgress::kWorkerNotStarted);
  EXPECT_LT(steady_clock::now() - start, std::chrono::seconds(5));
  worker.StopAndWait();
  EXPECT_NE(worker.result, MoveDirThread::kDone);
  EXPECT_TRUE(Tree(category).empty());
}

}  // namespace
