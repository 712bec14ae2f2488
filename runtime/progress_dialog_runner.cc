/*
 * Keeps a pointer, not ownership, to the runner that DoModal uses; each scope restores the one it
 * found, so nested scopes must end in reverse order.
 */
#include "runtime/progress_dialog_runner.h"

namespace {

ProgressDialogRunner* installed = nullptr;

}  // namespace

ProgressDialogRunner& ProgressDialogRunner::Current() {
  return installed != nullptr ? *installed : Default();
}

ScopedProgressDialogRunner::ScopedProgressDialogRunner(ProgressDialogRunner& runner)
    : previous_(installed) {
  installed = &runner;
}

ScopedProgressDialogRunner::~ScopedProgressDialogRunner() { installed = previous_; }
