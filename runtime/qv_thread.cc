#include "runtime/qv_thread.h"

#include <system_error>

namespace QV {

QV_Thread::~QV_Thread() { StopAndWait(); }

void QV_Thread::Entry(QV_Thread* self) {
  try {
    self->Run();
  } catch (...) {
    // An exception must not end the program from a thread nobody watches; the run's own result
    // tells its caller that it did not complete.
  }
  self->running_.store(false);
  self->finished_.store(true);
}

bool QV_Thread::StartThread() {
  if (handle_.joinable()) return false;
  try {
    handle_ = std::thread(&QV_Thread::Entry, this);
  } catch (const std::system_error&) {
    return false;  // the system refused: no thread, and Run never happens
  }
  return true;
}

void QV_Thread::StopAndWait() {
  if (!handle_.joinable()) return;
  running_.store(false);
  // Joining waits exactly until the thread has ended, with no time limit: a Run that ignores
  // `running` keeps the caller here until it ends by itself.
  handle_.join();
}

}  // namespace QV
