// A progress window without a screen: the controls are plain fields and the modal loop ticks
// the dialog's timer. The host build runs its progress windows this way, and the tests of the
// worker use it in both builds; a test can act as the user at every tick.
#ifndef RUNTIME_HEADLESS_PROGRESS_H_
#define RUNTIME_HEADLESS_PROGRESS_H_

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "runtime/dlg_progress.h"
#include "runtime/progress_dialog_runner.h"

// What the controls of a headless window show.
class HeadlessProgressControls : public ProgressControls {
 public:
  void CreateBar() override { barCreated = true; }
  void SetCaption(const char* text) override { caption = text; }
  void SetStopLabel(const char* text) override { stopLabel = text; }
  void ShowStopButton(bool shown) override { stopShown = shown; }
  void DisableStopButton() override { stopEnabled = false; }
  std::string MessageLine(size_t limit) override { return messageLine.substr(0, limit); }
  void SetMessageLine(const char* text) override {
    messageLine = text;
    ++messageRedraws;
  }
  void SetBar(int32_t maximum, int32_t position) override {
    barMaximum = maximum;
    barPosition = position;
  }
  void StartTimer(int /*timerId*/, int milliseconds) override { timerMilliseconds = milliseconds; }
  void EndWindow(int endResult) override {
    if (ended) return;
    ended = true;
    result = endResult;
  }

  bool barCreated = false;
  std::string caption;
  std::string stopLabel = "STOP";  // the template's label
  bool stopShown = true;
  bool stopEnabled = true;
  std::string messageLine = "MESSAGE";  // the template's text
  int messageRedraws = 0;
  int32_t barMaximum = 100;  // a new bar's range
  int32_t barPosition = 0;
  int timerMilliseconds = 0;
  bool ended = false;
  int result = 0;
};

class HeadlessProgressRunner : public ProgressDialogRunner {
 public:
  // Called before each tick, on the window's thread, with the number of ticks so far: a test
  // acts as the user here (dialog.OnStop(), dialog.OnDismiss(...)).
  using TickHook =
      std::function<void(CDlgProgress& dialog, HeadlessProgressControls& controls, int tick)>;

  explicit HeadlessProgressRunner(
      std::chrono::milliseconds tick = std::chrono::milliseconds(CDlgProgress::kTimerMilliseconds),
      TickHook hook = nullptr)
      : tick_(tick), hook_(std::move(hook)) {}

  int RunModal(CDlgProgress& dialog) override;

  // What the last window showed when it ended.
  const HeadlessProgressControls& LastWindow() const { return last_; }
  int Ticks() const { return ticks_; }

 private:
  std::chrono::milliseconds tick_;
  TickHook hook_;
  HeadlessProgressControls last_;
  int ticks_ = 0;
};

#endif  // RUNTIME_HEADLESS_PROGRESS_H_
