// installer_pages [--pictures FOLDER] INSTALLER [ARGS...]: runs an NSIS installer and goes
// through it as a user who keeps every default: on each page it reads what the page shows, then
// presses the button that goes on (Next, Install, Finish); the page that installs goes on by
// itself. ARGS reach the installer as they are (NSIS takes /D= last and unquoted). Prints, in
// UTF-8, for each page a line "page N" and then one for each thing on it, a word and a tab
// before what it shows:
//   text     one line of a text on the page
//   check    [x] or [ ], and the check box's text
//   edit     a field's text
//   button   a button the user can press
//   clipped  a text that does not fit its control in the installer's font
// A message box ends the installer, after a line "message <text>"; so does a page that does not
// go on, after a line that says so. With --pictures, a PNG picture of each page goes into
// FOLDER as page-N.png. Ends with the installer's exit code; 255 when it was ended.
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "tests/windows/window_picture.h"

namespace {

using Clock = std::chrono::steady_clock;

std::string Utf8(const std::wstring& text) {
  if (text.empty()) return "";
  int bytes = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr,
                                  0, nullptr, nullptr);
  std::string out(static_cast<size_t>(bytes), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), bytes,
                      nullptr, nullptr);
  return out;
}

// Asked of the control itself: for a window of another process, GetWindowText answers only the
// title it was made with, which for a field is not what it shows.
std::wstring Text(HWND window) {
  DWORD_PTR length = 0;
  if (!SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 2000, &length)) {
    return L"";
  }
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  DWORD_PTR copied = 0;
  SendMessageTimeoutW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()),
                      SMTO_ABORTIFHUNG, 2000, &copied);
  text.resize(std::min<size_t>(copied, length));
  return text;
}

std::wstring Class(HWND window) {
  wchar_t name[64] = L"";
  GetClassNameW(window, name, 64);
  return name;
}

bool IsClass(HWND window, const wchar_t* name) {
  return lstrcmpiW(Class(window).c_str(), name) == 0;
}

// The lines of a text, blank ones left out.
std::vector<std::string> Lines(const std::wstring& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find(L'\n', start);
    if (end == std::wstring::npos) end = text.size();
    std::wstring line = text.substr(start, end - start);
    if (!line.empty() && line.back() == L'\r') line.pop_back();
    if (!line.empty()) lines.push_back(Utf8(line));
    start = end + 1;
  }
  return lines;
}

// The text on one line, its lines one after another.
std::string OneLine(const std::wstring& text) {
  std::string line;
  for (const std::string& piece : Lines(text)) line += (line.empty() ? "" : " ") + piece;
  return line;
}

struct ProcessWindows {
  DWORD process;
  HWND wizard = nullptr;
  HWND box = nullptr;
};

// The installer's own window and a message box over it, by the process that shows them: other
// programs run in the same Wine prefix meanwhile.
BOOL CALLBACK MatchTopWindow(HWND window, LPARAM found) {
  auto& windows = *reinterpret_cast<ProcessWindows*>(found);
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  if (process != windows.process || !IsWindowVisible(window) || !IsClass(window, L"#32770")) {
    return TRUE;
  }
  (GetWindow(window, GW_OWNER) == nullptr ? windows.wizard : windows.box) = window;
  return TRUE;
}

ProcessWindows FindWindows(DWORD process) {
  ProcessWindows windows{process};
  EnumWindows(&MatchTopWindow, reinterpret_cast<LPARAM>(&windows));
  return windows;
}

// The page shown: NSIS shows each page as a dialog of its own inside its window.
HWND CurrentPage(HWND wizard) {
  for (HWND child = FindWindowExW(wizard, nullptr, L"#32770", nullptr); child != nullptr;
       child = FindWindowExW(wizard, child, L"#32770", nullptr)) {
    if (IsWindowVisible(child)) return child;
  }
  return nullptr;
}

// The fonts NSIS draws a Japanese installer in, as its language file names them: the dialog's
// font, and the larger bold one of the first and last pages' titles. They are made here again:
// under Wine a control does not give its font to another process.
HFONT MakeFont(HWND window, int points, int weight) {
  HDC dc = GetDC(window);
  const int height = -MulDiv(points, GetDeviceCaps(dc, LOGPIXELSY), 72);
  ReleaseDC(window, dc);
  return CreateFontW(height, 0, 0, 0, weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                     OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH,
                     L"\xFF2D\xFF33 \xFF30\x30B4\x30B7\x30C3\x30AF");  // ＭＳ Ｐゴシック
}

// Whether the text, drawn with the control's own wrapping in `font`, needs more room than the
// control has: some of it would not be seen.
bool Clipped(HWND control, const std::wstring& text, HFONT font, UINT format, int indent) {
  RECT room{};
  GetClientRect(control, &room);
  room.right -= indent;
  RECT needed{0, 0, room.right, 0};
  HDC dc = GetDC(control);
  HGDIOBJ previous = SelectObject(dc, font);
  DrawTextW(dc, text.c_str(), -1, &needed, format | DT_CALCRECT);
  SelectObject(dc, previous);
  ReleaseDC(control, dc);
  return needed.bottom > room.bottom || needed.right > room.right;
}

struct PageReading {
  HWND page = nullptr;
  HFONT font = nullptr;
  HFONT titleFont = nullptr;
  HWND title = nullptr;
  std::vector<std::string> lines;
  bool installs = false;
};

// The title of a page that shows the installer's picture down its left side (the first and the
// last page) is its top text.
BOOL CALLBACK FindTitle(HWND control, LPARAM reading) {
  auto& r = *reinterpret_cast<PageReading*>(reading);
  if (!IsWindowVisible(control) || !IsClass(control, L"Static") || Text(control).empty()) {
    return TRUE;
  }
  RECT rect{}, titleRect{};
  GetWindowRect(control, &rect);
  if (r.title != nullptr) GetWindowRect(r.title, &titleRect);
  if (r.title == nullptr || rect.top < titleRect.top) r.title = control;
  return TRUE;
}

bool ShowsPicture(HWND page) {
  for (HWND child = GetWindow(page, GW_CHILD); child != nullptr;
       child = GetWindow(child, GW_HWNDNEXT)) {
    if (IsClass(child, L"Static") &&
        (GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_BITMAP) {
      return true;
    }
  }
  return false;
}

BOOL CALLBACK ReadControl(HWND control, LPARAM reading) {
  auto& r = *reinterpret_cast<PageReading*>(reading);
  if (!IsWindowVisible(control) || control == r.page) return TRUE;
  const LONG style = GetWindowLongW(control, GWL_STYLE);
  const std::wstring text = Text(control);
  HFONT font = control == r.title ? r.titleFont : r.font;
  if (IsClass(control, L"msctls_progress32")) {
    r.installs = true;
  } else if (IsClass(control, L"Edit")) {
    r.lines.push_back("edit\t" + Utf8(text));
  } else if (IsClass(control, L"Static") && !text.empty()) {
    const LONG type = style & SS_TYPEMASK;
    if (type != SS_LEFT && type != SS_CENTER && type != SS_RIGHT && type != SS_LEFTNOWORDWRAP &&
        type != SS_SIMPLE) {
      return TRUE;
    }
    for (const std::string& line : Lines(text)) r.lines.push_back("text\t" + line);
    const UINT wrap = type == SS_LEFTNOWORDWRAP || type == SS_SIMPLE ? 0 : DT_WORDBREAK;
    const UINT prefix = style & SS_NOPREFIX ? DT_NOPREFIX : 0;
    if (Clipped(control, text, font, DT_EXPANDTABS | wrap | prefix, 0)) {
      r.lines.push_back("clipped\t" + OneLine(text));
    }
  } else if (IsClass(control, L"Button") && !text.empty()) {
    const LONG type = style & BS_TYPEMASK;
    const bool box = type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE ||
                     type == BS_AUTO3STATE;
    if (box) {
      const bool ticked = SendMessageW(control, BM_GETCHECK, 0, 0) == BST_CHECKED;
      r.lines.push_back(std::string("check\t") + (ticked ? "[x] " : "[ ] ") + Utf8(text));
      // The box itself and the gap after it come before the text.
      const int indent = GetSystemMetrics(SM_CXMENUCHECK) + 4;
      const UINT wrap = style & BS_MULTILINE ? DT_WORDBREAK : DT_SINGLELINE;
      if (Clipped(control, text, font, wrap, indent))
        r.lines.push_back("clipped\t" + OneLine(text));
    } else if (type == BS_GROUPBOX) {
      r.lines.push_back("text\t" + Utf8(text));
    } else if (IsWindowEnabled(control)) {
      r.lines.push_back("button\t" + Utf8(text));
    }
  }
  return TRUE;
}

PageReading ReadPage(HWND wizard, HWND page) {
  PageReading reading;
  reading.page = page;
  reading.font = MakeFont(wizard, 9, FW_NORMAL);
  reading.titleFont = MakeFont(wizard, 12, FW_BOLD);
  if (ShowsPicture(page)) EnumChildWindows(page, &FindTitle, reinterpret_cast<LPARAM>(&reading));
  EnumChildWindows(wizard, &ReadControl, reinterpret_cast<LPARAM>(&reading));
  DeleteObject(reading.font);
  DeleteObject(reading.titleFont);
  return reading;
}

std::string BoxText(HWND box) {
  std::string text;
  for (HWND child = GetWindow(box, GW_CHILD); child != nullptr;
       child = GetWindow(child, GW_HWNDNEXT)) {
    const std::string line = IsClass(child, L"Static") ? OneLine(Text(child)) : "";
    if (!line.empty()) text += (text.empty() ? "" : " ") + line;
  }
  return text;
}

// Waits for the page to give way to another, a message box or the installer's end.
bool WaitForChange(Clock::duration limit, HANDLE process, HWND wizard, HWND page) {
  const auto deadline = Clock::now() + limit;
  while (Clock::now() < deadline) {
    if (WaitForSingleObject(process, 20) == WAIT_OBJECT_0) return true;
    if (!IsWindow(page) || CurrentPage(wizard) != page) return true;
    if (FindWindows(GetProcessId(process)).box != nullptr) return true;
  }
  return false;
}

}  // namespace

int main() {
  int count = 0;
  wchar_t** args = CommandLineToArgvW(GetCommandLineW(), &count);
  int first = 1;
  std::wstring pictures;
  if (count > 2 && std::wstring(args[1]) == L"--pictures") {
    pictures = args[2];
    if (!pictures.empty() && pictures.back() != L'\\') pictures += L'\\';
    first = 3;
  }
  if (first >= count) {
    std::fputs("usage: installer_pages [--pictures FOLDER] INSTALLER [ARGS...]\n", stderr);
    return 2;
  }
  std::wstring command = L"\"" + std::wstring(args[first]) + L"\"";
  for (int i = first + 1; i < count; ++i) command += L" " + std::wstring(args[i]);
  LocalFree(args);

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION started{};
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &started)) {
    std::fprintf(stderr, "installer_pages: cannot start the installer (%lu)\n", GetLastError());
    return 2;
  }
  CloseHandle(started.hThread);
  const HANDLE process = started.hProcess;
  auto fail = [&](const char* why) {
    std::printf("%s\n", why);
    std::fflush(stdout);
    TerminateProcess(process, 255);
    return 255;
  };

  const auto deadline = Clock::now() + std::chrono::minutes(3);
  HWND shown = nullptr;
  int number = 0;
  while (WaitForSingleObject(process, 20) == WAIT_TIMEOUT) {
    if (Clock::now() > deadline) return fail("the installer did not end in time");
    const ProcessWindows windows = FindWindows(started.dwProcessId);
    if (windows.box != nullptr) {
      std::printf("message\t%s\n", BoxText(windows.box).c_str());
      return fail("a message box stopped the installer");
    }
    HWND page = windows.wizard == nullptr ? nullptr : CurrentPage(windows.wizard);
    if (page == nullptr || page == shown) continue;
    // The page is read once it has settled: the installer fills it in as it shows it.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    if (CurrentPage(windows.wizard) != page) continue;
    shown = page;
    const PageReading reading = ReadPage(windows.wizard, page);
    std::printf("page %d\n", ++number);
    for (const std::string& line : reading.lines) std::printf("%s\n", line.c_str());
    std::fflush(stdout);
    if (!pictures.empty()) {
      const std::wstring path = pictures + L"page-" + std::to_wstring(number) + L".png";
      char ansi[MAX_PATH] = "";
      WideCharToMultiByte(CP_ACP, 0, path.c_str(), -1, ansi, MAX_PATH, nullptr, nullptr);
      window_picture::SaveWindowPicture(windows.wizard, ansi);
    }
    if (reading.installs) {
      if (!WaitForChange(std::chrono::minutes(2), process, windows.wizard, page)) {
        return fail("the install did not end");
      }
      continue;
    }
    HWND next = GetDlgItem(windows.wizard, IDOK);
    const auto enabledBy = Clock::now() + std::chrono::seconds(10);
    while (!IsWindowEnabled(next) && Clock::now() < enabledBy) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (!IsWindowEnabled(next)) return fail("the page has no button that goes on");
    PostMessageW(next, BM_CLICK, 0, 0);
    if (!WaitForChange(std::chrono::seconds(30), process, windows.wizard, page)) {
      return fail("the page did not go on");
    }
  }
  DWORD exitCode = 0;
  GetExitCodeProcess(process, &exitCode);
  CloseHandle(process);
  return static_cast<int>(exitCode);
}
