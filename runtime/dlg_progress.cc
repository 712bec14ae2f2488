/*
 * Carries a worker's progress to a window through shared fields. The setters only store values
 * under the worker's lock; OnInitDialog and OnTimer copy them into the controls, so the setters
 * never touch a control. A stop request travels the other way, as an atomic flag that the worker
 * has to poll, and the window closes only through EndWindow.
 */
#include "runtime/dlg_progress.h"

#include "runtime/progress_dialog_runner.h"
#include "runtime/settings.h"

CDlgProgress::CDlgProgress(const QV::QV_String& caption, const QV::QV_String& message,
                           int32_t maximum, void* parent, QV::QV_Thread* worker,
                           bool showStopButton)
    : showStopButton_(showStopButton),
      barMaximum_(maximum),
      message_(message),
      caption_(caption),
      parent_(parent),
      worker_(worker) {}

void CDlgProgress::SetProgress(int32_t position, int32_t maximum) {
  // Both numbers change under one lock, so a tick never pairs a new position with an old maximum.
  QV::QV_Lock lock(SharedLock());
  barPosition_ = position;
  barMaximum_ = maximum;
}

void CDlgProgress::SetPosition(int32_t position) {
  QV::QV_Lock lock(SharedLock());
  barPosition_ = position;
}

void CDlgProgress::SetMessage(const QV::QV_String& text) {
  QV::QV_Lock lock(SharedLock());
  message_ = text;
}

void CDlgProgress::SetTitle(const QV::QV_String& text) {
  QV::QV_Lock lock(SharedLock());
  caption_ = text;
}

void CDlgProgress::SetStopText(const QV::QV_String& text) {
  QV::QV_Lock lock(SharedLock());
  stopText_ = text;
}

int32_t CDlgProgress::Position() const {
  QV::QV_Lock lock(SharedLock());
  return barPosition_;
}

int32_t CDlgProgress::Maximum() const {
  QV::QV_Lock lock(SharedLock());
  return barMaximum_;
}

QV::QV_String CDlgProgress::Message() const {
  QV::QV_Lock lock(SharedLock());
  return message_;
}

int CDlgProgress::DoModal() { return ProgressDialogRunner::Current().RunModal(*this); }

bool CDlgProgress::OnInitDialog(ProgressControls& controls) {
  controls_ = &controls;
  controls.CreateBar();
  {
    QV::QV_Lock lock(SharedLock());
    // The caption, or the message when there is no caption, or nothing.
    controls.SetCaption("");
    if (!message_.IsAbsent()) controls.SetCaption(message_.Text());
    if (!caption_.IsAbsent()) controls.SetCaption(caption_.Text());
    if (!stopText_.IsAbsent()) controls.SetStopLabel(stopText_.Text());
    // The message is in place before the window first shows: the template's placeholder text
    // would otherwise stand there until the first tick.
    controls.SetMessageLine(message_.IsAbsent() ? "" : message_.Text());
    controls.SetBar(barMaximum_, barPosition_);
  }
  controls.ShowStopButton(showStopButton_);
  stopMessage_ = QV::ReadSetting("MESSAGE", "STOPPROGRESS");
  controls.StartTimer(kTimerId, kTimerMilliseconds);
  // The worker starts last, with the controls filled and the lock released, because it may call
  // the setters at once. If the start fails, workerStarted_ stays false, so OnDismiss does not
  // wait for a worker.
  if (worker_ != nullptr) {
    workerStarted_ = worker_->StartThread();
    // Nobody would ever say that this worker is finished, and the window would wait forever.
    if (!workerStarted_) controls.EndWindow(kWorkerNotStarted);
  }
  return true;
}

void CDlgProgress::OnStop() {
  stopRequested_.store(true);
  {
    // A bar at 40 of 100 goes to 0 of 0 at the next tick, unless the worker sets new numbers
    // first.
    QV::QV_Lock lock(SharedLock());
    barPosition_ = 0;
    barMaximum_ = 0;
  }
  if (controls_ != nullptr) controls_->DisableStopButton();
}

void CDlgProgress::OnTimer(int /*timerId*/) {
  if (controls_ == nullptr) return;
  QV::QV_String shown;
  int32_t maximum = 0;
  int32_t position = 0;
  {
    // The values are copied so that the lock is not held during the control calls below, which
    // would keep the worker waiting.
    QV::QV_Lock lock(SharedLock());
    shown = message_;
    maximum = barMaximum_;
    position = barPosition_;
  }
  // After a stop request the settings' text covers whatever the worker still reports.
  if (StopRequested() && !stopMessage_.IsAbsent()) shown = stopMessage_;
  if (shown.IsAbsent()) shown = "";
  std::string current = controls_->MessageLine(kMessageCompareLimit);
  QV::QV_String currentText(current.data(), static_cast<int32_t>(current.size()));
  // The line is set only when its text differs, which avoids a redraw at every tick.
  if (!shown.EqualsNoCase(currentText)) controls_->SetMessageLine(shown.Text());
  if (IsFinished()) {
    controls_->EndWindow(kEndedByWorker);
    return;
  }
  controls_->SetBar(maximum, position);
}

void CDlgProgress::OnDismiss(int result) {
  if (!WorkerBusy()) {
    if (controls_ != nullptr) controls_->EndWindow(result);
    return;
  }
  // Without a stop button, or once a stop was requested, the event has no effect while the worker
  // is busy.
  if (showStopButton_ && !StopRequested()) OnStop();
}
