// FilteringThreadBase: a worker thread that reports to a progress window. The window is not
// owned: whoever runs the worker keeps the window alive until the thread has ended.
#ifndef RUNTIME_FILTERING_THREAD_BASE_H_
#define RUNTIME_FILTERING_THREAD_BASE_H_

#include <atomic>

#include "runtime/qv_thread.h"

class CDlgProgress;

class FilteringThreadBase : public QV::QV_Thread {
 public:
  FilteringThreadBase() = default;
  ~FilteringThreadBase() override;

  // The window the worker reports to; none means a run that reports nothing.
  void SetProgressDialog(CDlgProgress* dialog) { progressDialog_ = dialog; }
  CDlgProgress* ProgressDialog() const { return progressDialog_; }

  // Whether the run has noticed the user's stop request.
  bool StopNoticed() const { return stopNoticed_.load(); }

 protected:
  void NoticeStop() { stopNoticed_.store(true); }

 private:
  std::atomic<bool> stopNoticed_{false};
  CDlgProgress* progressDialog_ = nullptr;
};

#endif  // RUNTIME_FILTERING_THREAD_BASE_H_
