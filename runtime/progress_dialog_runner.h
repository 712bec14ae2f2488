// How a progress window is run modally, apart from the window's logic: the dialog asks the
// current runner to run it, and each runner (the real dialog's, the headless loop's) knows the
// dialog, so that neither the dialog nor a runner has to know the other's header.
#ifndef RUNTIME_PROGRESS_DIALOG_RUNNER_H_
#define RUNTIME_PROGRESS_DIALOG_RUNNER_H_

class CDlgProgress;

// How a progress window is run modally. The build's own runner shows the real dialog on Windows
// and runs a headless loop on the host; tests install another.
class ProgressDialogRunner {
 public:
  virtual ~ProgressDialogRunner() = default;
  // Opens the window, services it until it ends and returns its result.
  virtual int RunModal(CDlgProgress& dialog) = 0;

  static ProgressDialogRunner& Current();
  static ProgressDialogRunner& Default();
};

// Installs a runner as ProgressDialogRunner::Current() for its lifetime.
class ScopedProgressDialogRunner {
 public:
  explicit ScopedProgressDialogRunner(ProgressDialogRunner& runner);
  ~ScopedProgressDialogRunner();
  ScopedProgressDialogRunner(const ScopedProgressDialogRunner&) = delete;
  ScopedProgressDialogRunner& operator=(const ScopedProgressDialogRunner&) = delete;

 private:
  ProgressDialogRunner* previous_;
};

#endif  // RUNTIME_PROGRESS_DIALOG_RUNNER_H_
