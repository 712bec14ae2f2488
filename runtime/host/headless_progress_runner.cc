// The host build has no screen: its progress windows run in the headless loop, ticking as the
// real window's timer does.
#include "runtime/headless_progress.h"
#include "runtime/progress_dialog_runner.h"

ProgressDialogRunner& ProgressDialogRunner::Default() {
  static HeadlessProgressRunner runner;
  return runner;
}
