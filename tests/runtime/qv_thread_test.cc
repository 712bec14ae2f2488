#include "runtime/qv_thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "runtime/filtering_thread_base.h"

namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

// Works until it is asked to stop, as a long run would; records what it saw.
class PollingThread : public FilteringThreadBase {
 public:
  ~PollingThread() override { StopAndWait(); }
  void Run() override {
    started = true;
    while (IsRunning()) std::this_thread::sleep_for(milliseconds(5));
    endedByRequest = true;
  }
  std::atomic<bool> started{false};
  std::atomic<bool> endedByRequest{false};
};

class QuickThread : public QV::QV_Thread {
 public:
  ~QuickThread() override { StopAndWait(); }
  void Run() override { ++runs; }
  std::atomic<int> runs{0};
};

TEST(QVThread, StopAndWaitWithoutAThreadReturnsAtOnceEveryTime) {
  QuickThread thread;
  auto start = steady_clock::now();
  thread.StopAndWait();
  thread.StopAndWait();
  EXPECT_LT(steady_clock::now() - start, milliseconds(50));
  EXPECT_EQ(thread.runs, 0);
  EXPECT_FALSE(thread.IsFinished());
  EXPECT_FALSE(thread.HasThread());
}

TEST(QVThread, AQuickRunFinishesAndIsWaitedForOnce) {
  QuickThread thread;
  EXPECT_TRUE(thread.IsRunning());
  ASSERT_TRUE(thread.StartThread());
  EXPECT_FALSE(thread.StartThread()) << "one thread object owns one thread";
  thread.StopAndWait();
  EXPECT_EQ(thread.runs, 1);
  EXPECT_TRUE(thread.IsFinished());
  EXPECT_FALSE(thread.IsRunning());
  EXPECT_FALSE(thread.HasThread());
  thread.StopAndWait();  // already waited for
}

TEST(QVThread, StopAndWaitAsksALongRunToEndAndWaitsForIt) {
  PollingThread thread;
  ASSERT_TRUE(thread.StartThread());
  while (!thread.started) std::this_thread::sleep_for(milliseconds(1));
  EXPECT_FALSE(thread.IsFinished());
  thread.StopAndWait();
  EXPECT_TRUE(thread.endedByRequest);
  EXPECT_TRUE(thread.IsFinished());
}

// What the run still uses is released only after the run has ended: the destructor waits.
TEST(QVThread, DestroyingAWorkingThreadWaitsForItsRun) {
  std::atomic<bool> ended{false};
  class Slow : public QV::QV_Thread {
   public:
    explicit Slow(std::atomic<bool>& ended) : ended_(ended) {}
    ~Slow() override { StopAndWait(); }
    void Run() override {
      std::this_thread::sleep_for(milliseconds(100));
      ended_ = true;
    }

   private:
    std::atomic<bool>& ended_;
  };
  {
    Slow thread(ended);
    ASSERT_TRUE(thread.StartThread());
  }
  EXPECT_TRUE(ended);
}

// An exception out of a run must not take the program down; the thread still finishes.
TEST(QVThread, ARunThatThrowsStillFinishes) {
  class Throwing : public QV::QV_Thread {
   public:
    ~Throwing() override { StopAndWait(); }
    void Run() override { throw std::bad_alloc(); }
  };
  Throwing thread;
  ASSERT_TRUE(thread.StartThread());
  thread.StopAndWait();
  EXPECT_TRUE(thread.IsFinished());
}

}  // namespace
