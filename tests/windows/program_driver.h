// Runs a Windows program of the build and uses its windows as a person would: every visible
// window of the program is recognised by what it shows (a message box by its buttons, a dialog
// by its controls), read, pictured, and answered by clicking one of its buttons. The driver never
// touches a window it has not recognised.
#ifndef TESTS_WINDOWS_PROGRAM_DRIVER_H_
#define TESTS_WINDOWS_PROGRAM_DRIVER_H_

#include <windows.h>

#include <chrono>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace testing_support {

enum class WindowKind {
  kQuestion,            // a message box with Yes and No
  kMessage,             // a message box with OK only
  kPhotoBoxList,        // the extraction library's list of photo-box files
  kExtractionProgress,  // the extraction library's progress window
  kConversionProgress,  // the converter's progress window
  kUnknown,
};

const char* KindName(WindowKind kind);

// One window as the person saw it.
struct SeenWindow {
  WindowKind kind = WindowKind::kUnknown;
  std::string caption;
  std::string text;                               // a message box's text
  std::vector<std::string> items;                 // the photo-box list's entries
  int pressed = 0;                                // the button clicked, 0 for none
  std::chrono::steady_clock::time_point shownAt;  // when the driver first saw it
  // The conversion progress window's message line and STOP button as the driver first saw
  // them, before its first timer tick had a chance to fill them in.
  std::string firstText;
  bool stopEnabledAtFirst = false;
  // Every text the conversion progress window's message line showed while the driver looked,
  // each once, in order, and when the driver first saw each.
  std::vector<std::string> messageLines;
  std::vector<std::chrono::steady_clock::time_point> messageLinesSeenAt;
};

class ProgramDriver {
 public:
  // What to click in each kind of window; a kind not named is left alone until it goes.
  using Answers = std::map<WindowKind, int>;

  // picturesFolder, when not empty, receives a bitmap of every window when it is first seen.
  ProgramDriver(Answers answers, std::string picturesFolder = "");

  // The exit code Run answers for a program it killed because killWhen said so.
  static constexpr int kKilled = -2;
  // Asked every millisecond or so while the program runs: when it answers true, the program is
  // killed at once, with no chance to clean up, as a crash or a power cut would end it.
  std::function<bool()> killWhen;
  // Whether the list dialog's items are read: three messages to the program for each. A
  // benchmark leaves them unread, so that it times the program rather than its driver.
  bool readListItems = true;
  // The buttons to click in the program's questions, in turn (the start, then the plan); a
  // question past the end is answered as its kind says.
  std::vector<int> questionAnswers;
  // A question whose text ends with this is answered No, whatever the rest says: the offer to
  // open the report, which would leave a text viewer open after the program has ended.
  std::string declineQuestionsEndingWith;

  // Starts the program, answers its windows until it ends and returns its exit code; -1 when it
  // did not end within the time limit (it is then killed), kKilled when killWhen killed it.
  int Run(const std::string& program, std::chrono::seconds limit = std::chrono::seconds(120));

  const std::vector<SeenWindow>& Seen() const { return seen_; }
  // The kinds of the windows seen, in order, as one line: "question, list, message".
  std::string Sequence(bool withProgress = false) const;
  // How long the program stood waiting for the person: for every window answered, from when it
  // was first seen to the last click on it.
  std::chrono::steady_clock::duration WaitingTime() const;
  // The most memory the program held at any moment of the last run (its peak working set), in
  // bytes; 0 when the system did not say.
  size_t PeakMemory() const { return peakMemory_; }

 private:
  bool WaitOrKill(HANDLE process);
  void NotePeakMemory(HANDLE process);
  void Visit(HWND window);
  SeenWindow Read(HWND window) const;
  // How many questions came before the window seen at this place.
  size_t QuestionNumber(size_t seenIndex) const;
  void Picture(HWND window, const SeenWindow& seen, const char* suffix = "");

  Answers answers_;
  std::string picturesFolder_;
  DWORD process_ = 0;
  std::map<HWND, size_t> known_;  // window to its place in seen_
  std::map<HWND, std::chrono::steady_clock::time_point> firstSeen_;
  std::set<HWND> settled_;  // read again and pictured
  std::set<HWND> laterPictured_;
  std::map<HWND, std::chrono::steady_clock::time_point> lastPress_;
  std::vector<SeenWindow> seen_;
  size_t peakMemory_ = 0;
};

}  // namespace testing_support

#endif  // TESTS_WINDOWS_PROGRAM_DRIVER_H_
