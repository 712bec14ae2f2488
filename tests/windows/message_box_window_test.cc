// The converter's real message boxes, used the way a person uses them: the test's thread shows a
// box and is held in it, while a BoxDriver on a second thread waits for the box to appear, reads
// what it shows and presses one of its buttons.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <thread>

#include "runtime/messages.h"
#include "runtime/qv_string.h"
#include "tests/windows/window_driver.h"

namespace {

// Long enough for a slow start of Wine's display driver; a box that has not appeared by then
// never will.
constexpr std::chrono::seconds kBoxTimeout{10};
constexpr std::chrono::milliseconds kPollInterval{10};

// "写真変換"
const char kCaption[] = "\x8e\xca\x90\x5e\x95\xcf\x8a\xb7";
// "表示できません。": the trail byte of 表 is 0x5C, an ASCII backslash.
const char kWarning[] = "\x95\x5c\x8e\xa6\x82\xc5\x82\xab\x82\xdc\x82\xb9\x82\xf1\x81\x42";
// "変換しますか？"
const char kQuestion[] = "\x95\xcf\x8a\xb7\x82\xb5\x82\xdc\x82\xb7\x82\xa9\x81\x48";
// "完了しました。"
const char kDone[] = "\x8a\xae\x97\xb9\x82\xb5\x82\xdc\x82\xb5\x82\xbd\x81\x42";

// Without an X display, Wine's MessageBoxA returns at once and shows nothing.
constexpr char kNoBox[] = "the call returned without showing a box; has Wine an X display?";

using Buttons = std::set<int>;  // control ids: IDOK, IDYES, ...
using window_driver::Sign;

// What a person sees in a box.
struct SeenBox {
  bool appeared = false;
  std::string caption;
  std::string text;
  Buttons buttons;
  Sign sign = Sign::kNone;
  HWND owner = nullptr;
  bool watchedEnabled = true;  // the window the test asked about, while the box was up
};

// Watches a thread for a message box, reads it and answers it with one button.
class BoxDriver {
 public:
  // Watches the calling thread; `watched`, if any, is a window whose enabled state is recorded.
  explicit BoxDriver(int press, HWND watched = nullptr)
      : boxThread_(GetCurrentThreadId()),
        press_(press),
        watched_(watched),
        worker_([this] { Drive(); }) {}
  ~BoxDriver() { Finish(); }
  BoxDriver(const BoxDriver&) = delete;
  BoxDriver& operator=(const BoxDriver&) = delete;

  // To be called when the box call has returned: what the driver saw.
  const SeenBox& Finish() {
    callReturned_ = true;
    if (worker_.joinable()) worker_.join();
    return seen_;
  }

 private:
  void Drive() {
    HWND box = WaitForBox();
    if (box == nullptr) {
      if (callReturned_) return;  // the call came back without showing anything
      // The test's thread is held in a call whose box cannot be found: nothing can release it.
      std::fprintf(stderr, "no message box appeared within %lld s\n",
                   static_cast<long long>(kBoxTimeout.count()));
      std::fflush(stderr);
      std::_Exit(1);
    }
    seen_.appeared = true;
    window_driver::SeenBox read = window_driver::ReadMessageBox(box);
    seen_.caption = read.caption;
    seen_.text = read.text;
    seen_.buttons = read.buttons;
    seen_.sign = read.sign;
    seen_.owner = read.owner;
    if (watched_ != nullptr) seen_.watchedEnabled = IsWindowEnabled(watched_);

    // The asked-for button if the box has it, or else any, so that the test's thread goes on
    // and the test reports the wrong buttons instead of hanging.
    HWND button = GetDlgItem(box, press_);
    if (!seen_.buttons.contains(press_) && !seen_.buttons.empty()) {
      button = GetDlgItem(box, *seen_.buttons.begin());
    }
    SendMessageA(button, BM_CLICK, 0, 0);
  }

  // A visible dialog of the watched thread; none when the call returned first or time ran out.
  HWND WaitForBox() {
    const auto deadline = std::chrono::steady_clock::now() + kBoxTimeout;
    while (!callReturned_ && std::chrono::steady_clock::now() < deadline) {
      HWND box = nullptr;
      EnumThreadWindows(boxThread_, &BoxDriver::MatchBox, reinterpret_cast<LPARAM>(&box));
      if (box != nullptr) return box;
      std::this_thread::sleep_for(kPollInterval);
    }
    return nullptr;
  }

  // Only a visible box: a dialog is shown once its controls have been filled in.
  static BOOL CALLBACK MatchBox(HWND window, LPARAM found) {
    if (window_driver::ClassName(window) != "#32770" || !IsWindowVisible(window)) return TRUE;
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
  }

  const DWORD boxThread_;
  const int press_;
  const HWND watched_;
  std::atomic<bool> callReturned_{false};
  SeenBox seen_;
  std::thread worker_;  // last: it starts running once everything above is set
};

// Shows a box by `show` on this thread while a driver answers it with the button `press`.
template <typename Show>
SeenBox Answer(int press, Show show, HWND watched = nullptr) {
  BoxDriver driver(press, watched);
  show();
  return driver.Finish();
}

class MessageBoxWindowTest : public testing::Test {
 protected:
  void SetUp() override { QV::SetApplicationName(QV::QV_String(kCaption)); }
};

// Each box with an OK button shows its text and its sign: the warning sign for what went wrong,
// the information sign for what is routine, none for the plain box.
TEST_F(MessageBoxWindowTest, EachOkBoxShowsItsTextAndSign) {
  struct Case {
    void (*show)(const QV::QV_String&);
    const char* text;
    Sign sign;
  };
  for (const Case& c :
       {Case{&QV::ShowWarning, kWarning, Sign::kWarning}, Case{&QV::ShowPlain, kDone, Sign::kNone},
        Case{&QV::ShowInformation, kDone, Sign::kInformation}}) {
    SCOPED_TRACE(c.sign);
    SeenBox seen = Answer(IDOK, [&] { c.show(QV::QV_String(c.text)); });
    ASSERT_TRUE(seen.appeared) << kNoBox;
    EXPECT_EQ(seen.caption, kCaption);
    EXPECT_EQ(seen.text, c.text);
    EXPECT_EQ(seen.buttons, Buttons{IDOK});
    EXPECT_EQ(seen.sign, c.sign);
  }
}

// Both questions offer Yes and No and answer what was pressed; only the one before anything is
// done carries the warning sign.
TEST_F(MessageBoxWindowTest, QuestionsOfferYesAndNoAndReturnTheAnswer) {
  struct Question {
    const char* name;
    bool (*ask)(const QV::QV_String&);
    Sign sign;
  };
  for (const Question& q : {Question{"AskYesNo", &QV::AskYesNo, Sign::kWarning},
                            Question{"AskQuestion", &QV::AskQuestion, Sign::kInformation}}) {
    for (auto [press, expected] : {std::pair{IDYES, true}, std::pair{IDNO, false}}) {
      SCOPED_TRACE(std::string(q.name) + (press == IDYES ? ", Yes pressed" : ", No pressed"));
      bool answer = !expected;
      SeenBox seen = Answer(press, [&] { answer = q.ask(QV::QV_String(kQuestion)); });
      ASSERT_TRUE(seen.appeared) << kNoBox;
      EXPECT_EQ(seen.caption, kCaption);
      EXPECT_EQ(seen.text, kQuestion);
      EXPECT_EQ(seen.buttons, (Buttons{IDYES, IDNO}));
      EXPECT_EQ(seen.sign, q.sign);
      EXPECT_EQ(answer, expected);
    }
  }
}

TEST_F(MessageBoxWindowTest, AbsentTextShowsAnEmptyBox) {
  SeenBox seen = Answer(IDOK, [] { QV::ShowWarning(QV::QV_String()); });
  ASSERT_TRUE(seen.appeared) << kNoBox;
  EXPECT_EQ(seen.text, "");
  EXPECT_EQ(seen.buttons, Buttons{IDOK});
}

// The user cannot go on in the program's window while a box waits for an answer, whether the
// window is active (it then owns the box) or not.
TEST_F(MessageBoxWindowTest, BoxDisablesTheThreadsWindowUntilAnswered) {
  std::unique_ptr<HWND__, decltype(&DestroyWindow)> owned(
      CreateWindowExA(0, "STATIC", "main", WS_OVERLAPPEDWINDOW, 10, 10, 200, 100, nullptr, nullptr,
                      GetModuleHandleA(nullptr), nullptr),
      &DestroyWindow);
  HWND window = owned.get();
  ASSERT_NE(window, nullptr);
  ShowWindow(window, SW_SHOWNA);
  for (bool active : {false, true}) {
    SCOPED_TRACE(active ? "active window" : "inactive window");
    SetActiveWindow(active ? window : nullptr);
    ASSERT_EQ(GetActiveWindow(), active ? window : nullptr);

    SeenBox seen = Answer(
        IDOK, [] { QV::ShowWarning(QV::QV_String(kWarning)); }, window);
    ASSERT_TRUE(seen.appeared) << kNoBox;
    EXPECT_EQ(seen.owner, active ? window : nullptr);
    EXPECT_FALSE(seen.watchedEnabled);
    EXPECT_TRUE(IsWindowEnabled(window));
  }
}

}  // namespace
