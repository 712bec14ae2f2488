// CDlgProgress: the modal window shown while a worker thread converts the albums. It starts the
// worker when it opens, mirrors the message and the progress the worker sets into its message
// line and bar on a 200 ms timer, lets the user ask for a stop, and closes itself on the first
// tick after the worker has said that it is finished.
//
// The window's logic lives here, in plain code; the controls are reached through
// ProgressControls, so that the same logic drives the real dialog of the Windows build and the
// headless loop of the host build and of the tests. How the window is run modally is chosen by
// ProgressDialogRunner (progress_dialog_runner.h), as the message boxes are chosen by
// QV::MessageBoxes.
//
// Threads: the worker calls SetProgress, SetPosition and SetMessage, reads StopRequested and
// calls SetFinished as its last act; everything else runs on the window's thread. The shared
// numbers and texts are guarded by the worker's own lock; the two flags are atomic.
#ifndef RUNTIME_DLG_PROGRESS_H_
#define RUNTIME_DLG_PROGRESS_H_

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

#include "runtime/qv_string.h"
#include "runtime/qv_thread.h"

// The controls of an open progress window, as its logic sees them. Called on the window's
// thread only.
class ProgressControls {
 public:
  virtual ~ProgressControls() = default;
  // Makes the progress bar over the placeholder's rectangle.
  virtual void CreateBar() = 0;
  virtual void SetCaption(const char* text) = 0;
  virtual void SetStopLabel(const char* text) = 0;
  virtual void ShowStopButton(bool shown) = 0;
  virtual void DisableStopButton() = 0;
  // The message line's current text, at most limit bytes of it.
  virtual std::string MessageLine(size_t limit) = 0;
  virtual void SetMessageLine(const char* text) = 0;
  // The bar's range is 0 to maximum.
  virtual void SetBar(int32_t maximum, int32_t position) = 0;
  virtual void StartTimer(int timerId, int milliseconds) = 0;
  // Closes the window; DoModal returns the result.
  virtual void EndWindow(int result) = 0;
};

class CDlgProgress {
 public:
  static constexpr int kTemplateId = 129;  // the dialog template "PROGRESS"
  static constexpr int kMessageLineId = 1001;
  static constexpr int kPlaceholderId = 1002;
  static constexpr int kStopButtonId = 1000;
  static constexpr int kTimerId = 0;
  static constexpr int kTimerMilliseconds = 200;
  // Only this much of the message line is read back to decide whether it must be redrawn.
  static constexpr size_t kMessageCompareLimit = 10000;
  // What DoModal returns when the window closed because the worker finished, and when it closed
  // because the worker's thread could not be started.
  static constexpr int kEndedByWorker = 0;
  static constexpr int kWorkerNotStarted = -1;

  // parent is the owner window (a window handle of the platform; none for a top-level window).
  // worker, not owned, is started when the window opens; its lock guards the shared fields.
  CDlgProgress(const QV::QV_String& caption, const QV::QV_String& message, int32_t maximum,
               void* parent, QV::QV_Thread* worker, bool showStopButton);
  CDlgProgress(const CDlgProgress&) = delete;
  CDlgProgress& operator=(const CDlgProgress&) = delete;

  // For the worker, from its thread.
  void SetProgress(int32_t position, int32_t maximum);
  void SetPosition(int32_t position);
  void SetMessage(const QV::QV_String& text);
  bool StopRequested() const { return stopRequested_.load(); }
  // The worker's last act: after it, the worker must not touch the window again.
  void SetFinished() { finished_.store(true); }

  // For the one who shows the window, before DoModal; they take effect when it opens.
  void SetTitle(const QV::QV_String& text);
  void SetStopText(const QV::QV_String& text);

  // Runs the window until it ends and returns how it ended (kEndedByWorker when the worker
  // finished). The window object must outlive the worker's thread.
  int DoModal();

  // The window's events, on its thread.
  // Opening: fills the controls, starts the timer and the worker. A worker whose thread cannot
  // be started can never finish, so the window then ends at once with kWorkerNotStarted.
  bool OnInitDialog(ProgressControls& controls);
  // The STOP button.
  void OnStop();
  void OnTimer(int timerId);
  // Enter, Escape or the close box, which ask to end the window with result. While the worker
  // runs, the window must stay in sight: this asks for a stop as STOP does (when the button is
  // shown) and leaves the window open until the worker finishes. Otherwise the window ends.
  void OnDismiss(int result);
  // The window is gone: its controls are no longer there.
  void OnDestroy() { controls_ = nullptr; }

  bool IsFinished() const { return finished_.load(); }
  void* Parent() const { return parent_; }
  bool ShowsStopButton() const { return showStopButton_; }
  // Copies of the shared fields, taken under the worker's lock.
  int32_t Position() const;
  int32_t Maximum() const;
  QV::QV_String Message() const;

 private:
  QV::QV_Sync* SharedLock() const { return worker_; }
  // Whether a worker was started and has neither said that it is finished nor ended.
  bool WorkerBusy() const { return workerStarted_ && !IsFinished() && !worker_->IsFinished(); }

  ProgressControls* controls_ = nullptr;  // while the window is open
  std::atomic<bool> finished_{false};
  std::atomic<bool> stopRequested_{false};
  bool showStopButton_;
  bool workerStarted_ = false;
  int32_t barPosition_ = 0;
  int32_t barMaximum_;
  QV::QV_String message_;
  QV::QV_String caption_;
  QV::QV_String stopText_;
  QV::QV_String stopMessage_;
  void* parent_;
  QV::QV_Thread* worker_;
};

#endif  // RUNTIME_DLG_PROGRESS_H_
