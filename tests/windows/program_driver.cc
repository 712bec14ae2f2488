/*
 * Starts a program, polls its visible top-level windows and answers them with button clicks. Run
 * is the loop: it checks for the program's end and the deadline, notes the memory peak, hands the
 * windows found to Visit and waits one interval. Visit records a window at first sight, reads it
 * again once it has settled, and only then picks and clicks a button. seen_ keeps the records in
 * order of appearance and known_ maps a window to its place there; picture names, question numbers
 * and Sequence rest on that order.
 */
#include "tests/windows/program_driver.h"

#include <gtest/gtest.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <thread>

#include "tests/support/scratch_folder.h"

namespace testing_support {
namespace {

constexpr std::chrono::milliseconds kPollInterval{20};
// A window is pictured and answered once it has had time to paint itself.
constexpr std::chrono::milliseconds kSettleTime{400};
// The conversion's progress window tells the time left after its first seconds: it is pictured
// once more when it has been up this long.
constexpr std::chrono::seconds kLaterPictureAfter{4};
// A click that a window ignored (a box still starting up) is repeated after this long.
constexpr std::chrono::seconds kRepressInterval{2};
constexpr int kMessageBoxTextId = 0xFFFF;
// The conversion progress window's message line and STOP button.
constexpr int kMessageLineId = 1001;
constexpr int kStopButtonId = 1000;

std::string ClassName(HWND window) {
  char name[64] = "";
  GetClassNameA(window, name, sizeof name);
  return name;
}

// The extra character is room for the terminator that GetWindowTextA writes; the count it returns
// leaves the terminator out, so the second resize cuts it off. A failed read returns 0 and gives
// an empty string.
std::string TextOf(HWND window) {
  if (window == nullptr) return "";
  std::string text(GetWindowTextLengthA(window) + 1, '\0');
  text.resize(GetWindowTextA(window, text.data(), static_cast<int>(text.size())));
  return text;
}

bool HasVisible(HWND dialog, int id) {
  HWND control = GetDlgItem(dialog, id);
  return control != nullptr && IsWindowVisible(control);
}

// The order of the tests decides. Yes and No come before OK and Cancel, so a box with Yes, No and
// Cancel is a question, and the dialogs with controls of their own come before the plain message,
// so an OK or Cancel button does not turn them into one.
WindowKind Classify(HWND window) {
  if (ClassName(window) != "#32770") return WindowKind::kUnknown;
  if (HasVisible(window, IDYES) && HasVisible(window, IDNO)) return WindowKind::kQuestion;
  // The conversion progress window has its STOP button under this same id, so the control's class
  // has to be checked too.
  if (GetDlgItem(window, 1000) != nullptr &&
      lstrcmpiA(ClassName(GetDlgItem(window, 1000)).c_str(), "ListBox") == 0) {
    return WindowKind::kPhotoBoxList;
  }
  if (GetDlgItem(window, 1003) != nullptr) return WindowKind::kExtractionProgress;
  if (GetDlgItem(window, 1001) != nullptr && GetDlgItem(window, 1002) != nullptr) {
    return WindowKind::kConversionProgress;
  }
  if (HasVisible(window, IDOK) || HasVisible(window, IDCANCEL)) return WindowKind::kMessage;
  return WindowKind::kUnknown;
}

struct Search {
  DWORD process;
  std::vector<HWND> found;
};

BOOL CALLBACK Collect(HWND window, LPARAM data) {
  auto* search = reinterpret_cast<Search*>(data);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  // EnumWindows passes the windows of every process, so the owner is compared. They are only
  // gathered here; Run visits them after the enumeration has ended.
  if (owner == search->process && IsWindowVisible(window)) search->found.push_back(window);
  return TRUE;
}

// The window as it is on the screen, as a 24-bit bitmap file.
void SaveBitmap(HWND window, const std::string& path) {
  RECT r;
  // A window that went away since it was found has no rectangle, and no file is written.
  if (!GetWindowRect(window, &r)) return;
  int width = r.right - r.left, height = r.bottom - r.top;
  if (width <= 0 || height <= 0) return;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
  HGDIOBJ old = SelectObject(memory, bitmap);
  // The pixels come from the screen, not from the window, so whatever covers the window is in the
  // picture too.
  BitBlt(memory, 0, 0, width, height, screen, r.left, r.top, SRCCOPY);
  // GetDIBits needs a bitmap that is not selected into a device context, so the old one goes back
  // first.
  SelectObject(memory, old);

  BITMAPINFOHEADER info = {};
  info.biSize = sizeof info;
  info.biWidth = width;
  info.biHeight = height;
  info.biPlanes = 1;
  info.biBitCount = 24;
  info.biCompression = BI_RGB;
  // Bitmap rows are padded to a multiple of four bytes: a width of 101 needs 303 bytes and gets
  // (303 + 3) & ~3 = 304.
  int stride = (width * 3 + 3) & ~3;
  std::string pixels(static_cast<size_t>(stride) * height, '\0');
  GetDIBits(memory, bitmap, 0, height, pixels.data(), reinterpret_cast<BITMAPINFO*>(&info),
            DIB_RGB_COLORS);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);

  BITMAPFILEHEADER file = {};
  file.bfType = 0x4D42;  // "BM"
  file.bfOffBits = sizeof file + sizeof info;
  file.bfSize = file.bfOffBits + static_cast<DWORD>(pixels.size());
  std::string bytes(reinterpret_cast<const char*>(&file), sizeof file);
  bytes.append(reinterpret_cast<const char*>(&info), sizeof info);
  bytes += pixels;
  WriteFileBytes(path, bytes);
}

}  // namespace

const char* KindName(WindowKind kind) {
  switch (kind) {
    case WindowKind::kQuestion:
      return "question";
    case WindowKind::kMessage:
      return "message";
    case WindowKind::kPhotoBoxList:
      return "list";
    case WindowKind::kExtractionProgress:
      return "extraction progress";
    case WindowKind::kConversionProgress:
      return "conversion progress";
    default:
      return "unknown";
  }
}

ProgramDriver::ProgramDriver(Answers answers, std::string picturesFolder)
    : answers_(std::move(answers)), picturesFolder_(std::move(picturesFolder)) {}

int ProgramDriver::Run(const std::string& program, std::chrono::seconds limit) {
  // The peak belongs to one run; if the program cannot be started it stays 0.
  peakMemory_ = 0;
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info = {};
  std::string commandLine = "\"" + program + "\"";
  if (!CreateProcessA(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      nullptr, &startup, &info)) {
    ADD_FAILURE() << "cannot start " << program << ": error " << GetLastError();
    return -1;
  }
  process_ = info.dwProcessId;
  const auto deadline = std::chrono::steady_clock::now() + limit;
  int exitCode = -1;
  while (true) {
    // The end is checked before the deadline, so a program that has already ended gives its own
    // exit code even when the limit has passed.
    if (WaitForSingleObject(info.hProcess, 0) == WAIT_OBJECT_0) {
      DWORD code = 0;
      GetExitCodeProcess(info.hProcess, &code);
      exitCode = static_cast<int>(code);
      break;
    }
    if (std::chrono::steady_clock::now() > deadline) {
      ADD_FAILURE() << program << " did not end; windows seen: " << Sequence(true);
      TerminateProcess(info.hProcess, 1);
      // TerminateProcess only asks for the end; the wait makes sure the process is gone before Run
      // returns. exitCode is still -1 here.
      WaitForSingleObject(info.hProcess, INFINITE);
      break;
    }
    NotePeakMemory(info.hProcess);
    Search search{process_, {}};
    EnumWindows(&Collect, reinterpret_cast<LPARAM>(&search));
    for (HWND window : search.found) Visit(window);
    // Without killWhen the comma expression sleeps one interval and yields false; with it,
    // WaitOrKill does the waiting.
    if (killWhen ? WaitOrKill(info.hProcess)
                 : (std::this_thread::sleep_for(kPollInterval), false)) {
      exitCode = kKilled;
      break;
    }
  }
  CloseHandle(info.hThread);
  CloseHandle(info.hProcess);
  return exitCode;
}

// Waits one poll interval while asking killWhen every millisecond, so that a kill comes close
// to the moment it is meant for; true when the program was killed.
bool ProgramDriver::WaitOrKill(HANDLE process) {
  const auto until = std::chrono::steady_clock::now() + kPollInterval;
  while (std::chrono::steady_clock::now() < until) {
    if (killWhen()) {
      TerminateProcess(process, 1);
      WaitForSingleObject(process, INFINITE);
      return true;
    }
    // This wait is also the pause between two questions to killWhen. If the program ends by
    // itself, false sends Run round again to fetch the exit code.
    if (WaitForSingleObject(process, 1) == WAIT_OBJECT_0) return false;
  }
  return false;
}

// Asked while the program runs: Wine answers the question for a process that has ended with
// nothing. The peak of its resident memory only grows, so the last answer is the run's peak
// but for its last moments.
void ProgramDriver::NotePeakMemory(HANDLE process) {
  PROCESS_MEMORY_COUNTERS memory = {};
  memory.cb = sizeof memory;
  if (K32GetProcessMemoryInfo(process, &memory, sizeof memory)) {
    peakMemory_ = std::max(peakMemory_, static_cast<size_t>(memory.PeakWorkingSetSize));
  }
}

void ProgramDriver::Visit(HWND window) {
  auto now = std::chrono::steady_clock::now();
  // The place is taken before the record is added, so it is the index that push_back then fills.
  auto [at, added] = known_.try_emplace(window, seen_.size());
  if (added) {
    // Read at once: a progress window may be gone by the next look.
    seen_.push_back(Read(window));
    seen_.back().shownAt = now;
    if (seen_.back().kind == WindowKind::kConversionProgress) {
      seen_.back().firstText = seen_.back().text;
      seen_.back().messageLines.push_back(seen_.back().text);
      seen_.back().messageLinesSeenAt.push_back(now);
      seen_.back().stopEnabledAtFirst = IsWindowEnabled(GetDlgItem(window, kStopButtonId)) != FALSE;
      Picture(window, seen_.back(), "-first");
    }
    firstSeen_[window] = now;
    return;
  }
  SeenWindow& seen = seen_[at->second];
  if (seen.kind == WindowKind::kConversionProgress) {
    std::string line = TextOf(GetDlgItem(window, kMessageLineId));
    // Only a change from the last line is recorded: looks that read A, A, B, A leave A, B, A. The
    // times are added in step, so both vectors share their indexes.
    if (seen.messageLines.empty() || seen.messageLines.back() != line) {
      seen.messageLines.push_back(line);
      seen.messageLinesSeenAt.push_back(now);
    }
    // The insert runs only once the time has passed, and succeeds once for each window, which
    // limits this to one picture.
    if (now - firstSeen_[window] >= kLaterPictureAfter && laterPictured_.insert(window).second) {
      Picture(window, seen, "-later");
    }
  }
  if (now - firstSeen_[window] < kSettleTime) return;
  if (settled_.insert(window).second) {
    // Read again once settled: a message box fills in its text after it shows.
    SeenWindow again = Read(window);
    // Read returns a fresh record, so what only the first look could know is carried over. No
    // click has been made yet, so pressed has nothing to lose.
    again.shownAt = seen.shownAt;
    again.firstText = seen.firstText;
    again.stopEnabledAtFirst = seen.stopEnabledAtFirst;
    again.messageLines = seen.messageLines;
    again.messageLinesSeenAt = seen.messageLinesSeenAt;
    // If the window now reads as another kind, the first reading stays.
    if (again.kind == seen.kind) seen = again;
    Picture(window, seen);
  }
  int buttonId = 0;
  size_t question = QuestionNumber(at->second);
  const std::string& declined = declineQuestionsEndingWith;
  // The ending comes first, then the question's place, then its kind. With questionAnswers of
  // IDYES and IDNO, the third question falls to answers_. A declined question still counts and
  // uses up its place. The size test keeps the subtraction from wrapping below zero.
  if (seen.kind == WindowKind::kQuestion && !declined.empty() &&
      seen.text.size() >= declined.size() &&
      seen.text.compare(seen.text.size() - declined.size(), declined.size(), declined) == 0) {
    buttonId = IDNO;
  } else if (seen.kind == WindowKind::kQuestion && question < questionAnswers.size()) {
    buttonId = questionAnswers[question];
  } else if (auto answer = answers_.find(seen.kind); answer != answers_.end()) {
    buttonId = answer->second;
  } else {
    return;
  }
  // Testing pressed first also keeps lastPress_[window] from creating an entry for a window not
  // yet clicked, which WaitingTime would count.
  if (seen.pressed != 0 && now - lastPress_[window] < kRepressInterval) return;
  HWND button = GetDlgItem(window, buttonId);
  // Nothing is noted as pressed, so the next poll tries again.
  if (button == nullptr || !IsWindowEnabled(button)) return;
  seen.pressed = buttonId;
  lastPress_[window] = now;
  // Posted, not sent: a click that opens another box would hold a sent message until that box
  // closed, and this thread has to answer it.
  PostMessageA(button, BM_CLICK, 0, 0);
}

// For question, message, question, the window at index 2 gets number 1, counting from zero.
size_t ProgramDriver::QuestionNumber(size_t seenIndex) const {
  size_t questions = 0;
  for (size_t i = 0; i < seenIndex; ++i) questions += seen_[i].kind == WindowKind::kQuestion;
  return questions;
}

SeenWindow ProgramDriver::Read(HWND window) const {
  SeenWindow seen;
  seen.kind = Classify(window);
  seen.caption = TextOf(window);
  if (seen.kind == WindowKind::kQuestion || seen.kind == WindowKind::kMessage) {
    seen.text = TextOf(GetDlgItem(window, kMessageBoxTextId));
  }
  if (seen.kind == WindowKind::kConversionProgress) {
    seen.text = TextOf(GetDlgItem(window, kMessageLineId));
  }
  if (seen.kind == WindowKind::kPhotoBoxList && readListItems) {
    HWND list = GetDlgItem(window, 1000);
    LRESULT count = SendMessageW(list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
      // The wide form: Wine carries it between processes, where the ANSI form fails.
      LRESULT length = SendMessageW(list, LB_GETTEXTLEN, i, 0);
      // A negative length is the list's error answer; the entry is left out.
      if (length < 0) continue;
      std::wstring wide(static_cast<size_t>(length) + 1, L'\0');
      // The buffer has room for the terminator and is cut to the length returned; an error, which
      // is negative, becomes an empty item.
      wide.resize(static_cast<size_t>(std::max<LRESULT>(
          0, SendMessageW(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(wide.data())))));
      // The first call only measures, since one wide character can take more than one byte in the
      // ANSI code page.
      int bytes = WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()),
                                      nullptr, 0, nullptr, nullptr);
      std::string item(static_cast<size_t>(bytes), '\0');
      WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), item.data(), bytes,
                          nullptr, nullptr);
      seen.items.push_back(item);
    }
  }
  return seen;
}

void ProgramDriver::Picture(HWND window, const SeenWindow& seen, const char* suffix) {
  if (picturesFolder_.empty()) return;
  char name[96];
  // The place 3 with the suffix "-first" gives "03-conversion-progress-first.bmp" once the spaces
  // are dashes. The folder is put in front as it is, so it must end with a separator.
  std::snprintf(name, sizeof name, "%02zu-%s%s.bmp", known_[window], KindName(seen.kind), suffix);
  for (char* p = name; *p != '\0'; ++p) {
    if (*p == ' ') *p = '-';
  }
  SaveBitmap(window, picturesFolder_ + name);
}

std::chrono::steady_clock::duration ProgramDriver::WaitingTime() const {
  std::chrono::steady_clock::duration waiting{};
  // A window seen at 1.0 s and clicked at 1.4 s and 3.4 s adds 2.4 s; windows open at the same
  // time each add their own span. Visit fills firstSeen_ before lastPress_, so at finds its entry.
  for (const auto& [window, pressed] : lastPress_) waiting += pressed - firstSeen_.at(window);
  return waiting;
}

std::string ProgramDriver::Sequence(bool withProgress) const {
  std::string line;
  for (const SeenWindow& seen : seen_) {
    bool progress = seen.kind == WindowKind::kExtractionProgress ||
                    seen.kind == WindowKind::kConversionProgress;
    // A short progress window can come and go between two polls, so its place in the line depends
    // on timing.
    if (progress && !withProgress) continue;
    if (!line.empty()) line += ", ";
    line += KindName(seen.kind);
  }
  return line;
}

}  // namespace testing_support
