/*
 * Runs a dialog on local controls, sleeping and ticking until they end; a worker that fails to
 * start ends them before the first tick.
 */
#include "runtime/headless_progress.h"

#include <thread>

int HeadlessProgressRunner::RunModal(CDlgProgress& dialog) {
  HeadlessProgressControls controls;
  ticks_ = 0;
  dialog.OnInitDialog(controls);
  while (!controls.ended) {
    if (hook_) hook_(dialog, controls, ticks_);
    if (controls.ended) break;
    std::this_thread::sleep_for(tick_);
    dialog.OnTimer(CDlgProgress::kTimerId);
    ++ticks_;
  }
  dialog.OnDestroy();
  last_ = controls;
  return controls.result;
}
