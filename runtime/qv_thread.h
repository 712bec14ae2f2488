// The converter's small thread family: QV::QV_Sync, a mutual-exclusion lock; QV::QV_Lock, which
// holds one for a scope; and QV::QV_Thread, a thread object that owns one operating-system
// thread running its virtual Run. The album conversion derives from it (through
// FilteringThreadBase) so that the progress window stays responsive while albums are written.
//
// The thread object's lock is the one that guards what the worker shares with its progress
// window. The two flags, `running` and `finished`, are read by the other thread without the
// lock; each changes once, in one direction, and is atomic.
#ifndef RUNTIME_QV_THREAD_H_
#define RUNTIME_QV_THREAD_H_

#include <atomic>
#include <mutex>
#include <thread>

namespace QV {

class QV_Sync {
 public:
  QV_Sync() = default;
  QV_Sync(const QV_Sync&) = delete;
  QV_Sync& operator=(const QV_Sync&) = delete;

  void Lock() { lock_.lock(); }
  void Unlock() { lock_.unlock(); }

 private:
  std::mutex lock_;
};

// Takes the lock when constructed and releases it when destroyed. A null lock is no lock.
class QV_Lock {
 public:
  explicit QV_Lock(QV_Sync* sync) : sync_(sync) {
    if (sync_ != nullptr) sync_->Lock();
  }
  ~QV_Lock() {
    if (sync_ != nullptr) sync_->Unlock();
  }
  QV_Lock(const QV_Lock&) = delete;
  QV_Lock& operator=(const QV_Lock&) = delete;

 private:
  QV_Sync* sync_;
};

class QV_Thread : public QV_Sync {
 public:
  QV_Thread() = default;
  // Stops and waits for the thread before anything it may still use goes away.
  virtual ~QV_Thread();

  // The work, on the thread; does nothing here.
  virtual void Run() {}
  // Starts the thread, which calls Run once. False, with no thread and Run never called, when
  // the system refuses to create it or a thread was started already.
  virtual bool StartThread();

  // Clears `running` and waits, without a time limit, until the thread has ended. Returns at
  // once when no thread was started or it has been waited for already.
  void StopAndWait();

  // Cleared by StopAndWait (and when Run has returned), so that a long Run may end early.
  bool IsRunning() const { return running_.load(); }
  // Set when Run has returned, just before the thread ends.
  bool IsFinished() const { return finished_.load(); }
  // True from a successful StartThread until StopAndWait has waited for the thread.
  bool HasThread() const { return handle_.joinable(); }

 private:
  static void Entry(QV_Thread* self);

  std::atomic<bool> running_{true};
  std::atomic<bool> finished_{false};
  std::thread handle_;
};

}  // namespace QV

#endif  // RUNTIME_QV_THREAD_H_
