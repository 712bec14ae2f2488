// The progress window's logic, driven without a screen: the tests play the window's events
// (opening, timer ticks, STOP, Enter/Escape/close box) and read what the controls show.
#include "runtime/dlg_progress.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "runtime/filtering_thread_base.h"
#include "runtime/headless_progress.h"
#include "tests/support/program_in_folder.h"
#include "tests/support/scratch_folder.h"

namespace {

using QV::QV_String;
using std::chrono::milliseconds;
using testing_support::ProgramInFolder;
using testing_support::ScratchFolder;
using testing_support::WriteFileBytes;

// "中止しています" (stopping)
const char kStopProgress[] = "\x92\x86\x8e\x7e\x82\xb5\x82\xc4\x82\xa2\x82\xdc\x82\xb7";
// "中止" (stop)
const char kStopLabel[] = "\x92\x86\x8e\x7e";

// Works until the test releases it, then says it is finished, as a conversion does.
class GatedWorker : public FilteringThreadBase {
 public:
  ~GatedWorker() override {
    Release();
    StopAndWait();
  }
  void Run() override {
    started = true;
    while (!released_) std::this_thread::sleep_for(milliseconds(1));
    finishedAt = std::chrono::steady_clock::now();
    ProgressDialog()->SetFinished();
  }
  void Release() { released_ = true; }

  std::atomic<bool> started{false};
  std::chrono::steady_clock::time_point finishedAt;

 private:
  std::atomic<bool> released_{false};
};

// A worker whose thread the system will not create.
class RefusedWorker : public FilteringThreadBase {
 public:
  bool StartThread() override { return false; }
  void Run() override { ADD_FAILURE() << "a refused thread never runs"; }
};

class ProgressDialogTest : public ::testing::Test {
 protected:
  ProgressDialogTest() : program_(dir_ / "program\\") {
    WriteFileBytes(dir_ / "program\\Env\\DataConv\\DataConv.ini",
                   std::string("[MESSAGE]\r\nSTOPPROGRESS=") + kStopProgress + "\r\n");
  }

  // Opens a window on the worker.
  CDlgProgress* Open(FilteringThreadBase* worker, bool showStop = true) {
    dialog_ = std::make_unique<CDlgProgress>(QV_String(""), QV_String(""), 100, nullptr, worker,
                                             showStop);
    if (worker != nullptr) worker->SetProgressDialog(dialog_.get());
    EXPECT_TRUE(dialog_->OnInitDialog(controls_));
    return dialog_.get();
  }

  ScratchFolder dir_;
  ProgramInFolder program_;
  HeadlessProgressControls controls_;
  std::unique_ptr<CDlgProgress> dialog_;
  // After the window: a worker ends before the window it reports to goes away.
  GatedWorker worker_;
};

TEST_F(ProgressDialogTest, OpeningShowsTheCaptionOrElseTheMessage) {
  struct Case {
    std::optional<std::string> caption, message;
    std::string shown;
  };
  const Case cases[] = {
      {"Title", "Working", "Title"},
      {std::nullopt, "Working", "Working"},
      {std::nullopt, std::nullopt, ""},
      {"", "Working", ""},  // an empty caption is still a caption
  };
  for (const Case& c : cases) {
    HeadlessProgressControls controls;
    auto text = [](const std::optional<std::string>& s) {
      return s ? QV_String(s->c_str()) : QV_String();
    };
    CDlgProgress dialog(text(c.caption), text(c.message), 100, nullptr, nullptr, true);
    dialog.OnInitDialog(controls);
    EXPECT_EQ(controls.caption, c.shown) << c.shown;
  }
}

TEST_F(ProgressDialogTest, OpeningAppliesTheSettersAndStartsTimerAndWorker) {
  GatedWorker worker;
  CDlgProgress dialog(QV_String(""), QV_String(""), 100, nullptr, &worker, true);
  worker.SetProgressDialog(&dialog);
  dialog.SetTitle(QV_String("Converting"));
  dialog.SetStopText(QV_String(kStopLabel));
  dialog.OnInitDialog(controls_);
  EXPECT_TRUE(controls_.barCreated);
  EXPECT_EQ(controls_.caption, "Converting");
  EXPECT_EQ(controls_.stopLabel, kStopLabel);
  EXPECT_TRUE(controls_.stopShown);
  EXPECT_EQ(controls_.timerMilliseconds, 200);
  EXPECT_TRUE(worker.HasThread());
  EXPECT_FALSE(controls_.ended);
  worker.Release();
  worker.StopAndWait();  // before the window goes

  HeadlessProgressControls hidden;
  CDlgProgress noStop(QV_String(""), QV_String(""), 100, nullptr, nullptr, false);
  noStop.OnInitDialog(hidden);
  EXPECT_FALSE(hidden.stopShown);
  EXPECT_EQ(hidden.stopLabel, "STOP") << "no stop text keeps the template's label";
}

TEST_F(ProgressDialogTest, TicksMirrorTheWorkersMessageAndBar) {
  GatedWorker& worker = worker_;
  CDlgProgress* dialog = Open(&worker);
  dialog->SetProgress(3, 10);
  dialog->SetMessage(QV_String("Copying"));
  dialog->OnTimer(CDlgProgress::kTimerId);
  EXPECT_EQ(controls_.messageLine, "Copying");
  EXPECT_EQ(controls_.barMaximum, 10);
  EXPECT_EQ(controls_.barPosition, 3);

  // A change of letter case only is not worth a redraw.
  int redraws = controls_.messageRedraws;
  dialog->SetMessage(QV_String("COPYING"));
  dialog->SetPosition(4);
  dialog->OnTimer(CDlgProgress::kTimerId);
  EXPECT_EQ(controls_.messageLine, "Copying");
  EXPECT_EQ(controls_.messageRedraws, redraws);
  EXPECT_EQ(controls_.barPosition, 4);

  // An absent message shows as an empty line.
  dialog->SetMessage(QV_String());
  dialog->OnTimer(CDlgProgress::kTimerId);
  EXPECT_EQ(controls_.messageLine, "");
}

TEST_F(ProgressDialogTest, StopEmptiesTheBarDisablesTheButtonAndShowsTheStopText) {
  GatedWorker& worker = worker_;
  CDlgProgress* dialog = Open(&worker);
  dialog->SetProgress(5, 10);
  dialog->OnStop();
  EXPECT_TRUE(dialog->StopRequested());
  EXPECT_FALSE(controls_.stopEnabled);
  dialog->SetMessage(QV_String("still writing"));  // the worker winds down
  dialog->OnTimer(CDlgProgress::kTimerId);
  EXPECT_EQ(controls_.messageLine, kStopProgress);
  EXPECT_EQ(controls_.barMaximum, 0);
  EXPECT_EQ(controls_.barPosition, 0);
  EXPECT_FALSE(controls_.ended) << "the window waits for the worker";
}

TEST_F(ProgressDialogTest, WithoutAStopTextTheWorkersMessageStaysAfterStop) {
  WriteFileBytes(dir_ / "program\\Env\\DataConv\\DataConv.ini", "[MESSAGE]\r\n");
  GatedWorker& worker = worker_;
  CDlgProgress* dialog = Open(&worker);
  dialog->OnStop();
  dialog->SetMessage(QV_String("winding down"));
  dialog->OnTimer(CDlgProgress::kTimerId);
  EXPECT_EQ(controls_.messageLine, "winding down");
}

TEST_F(ProgressDialogTest, TheFirstTickAfterTheWorkerFinishedEndsTheWindow) {
  GatedWorker& worker = worker_;
  CDlgProgress* dialog = Open(&worker);
  dialog->OnTimer(CDlgProgress::kTimerId);
  EXPECT_FALSE(controls_.ended);
  worker.Release();
  worker.StopAndWait();
  dialog->OnTimer(CDlgProgress::kTimerId);
  EXPECT_TRUE(controls_.ended);
  EXPECT_EQ(controls_.result, CDlgProgress::kEndedByWorker);
}

// Enter, Escape and the close box must not hide a conversion that is still writing: they ask
// for a stop as STOP does and the window stays until the worker has ended.
TEST_F(ProgressDialogTest, DismissingWhileTheWorkerRunsAsksForAStopAndKeepsTheWindow) {
  for (int key : {1 /* Enter */, 2 /* Escape, close box */}) {
    HeadlessProgressControls controls;
    GatedWorker worker;
    CDlgProgress dialog(QV_String(""), QV_String(""), 100, nullptr, &worker, true);
    worker.SetProgressDialog(&dialog);
    dialog.OnInitDialog(controls);
    dialog.OnDismiss(key);
    EXPECT_TRUE(dialog.StopRequested()) << key;
    EXPECT_FALSE(controls.stopEnabled) << key;
    EXPECT_FALSE(controls.ended) << key;
    dialog.OnDismiss(key);
    EXPECT_FALSE(controls.ended) << key;
    worker.Release();
    worker.StopAndWait();
    dialog.OnTimer(CDlgProgress::kTimerId);
    EXPECT_TRUE(controls.ended) << key;
    EXPECT_EQ(controls.result, CDlgProgress::kEndedByWorker) << key;
  }
}

TEST_F(ProgressDialogTest, DismissingWithoutAStopButtonDoesNotStopTheWorker) {
  GatedWorker& worker = worker_;
  CDlgProgress* dialog = Open(&worker, false);
  dialog->OnDismiss(2);
  EXPECT_FALSE(dialog->StopRequested());
  EXPECT_FALSE(controls_.ended);
}

TEST_F(ProgressDialogTest, AWindowWithNoWorkerToWaitForEndsWhenDismissed) {
  CDlgProgress* dialog = Open(nullptr);
  dialog->OnDismiss(2);
  EXPECT_TRUE(controls_.ended);
  EXPECT_EQ(controls_.result, 2);
  EXPECT_FALSE(dialog->StopRequested());

  // A worker whose thread has ended without saying so is no longer waited for either.
  class Silent : public FilteringThreadBase {
   public:
    ~Silent() override { StopAndWait(); }
  } silent;
  HeadlessProgressControls controls;
  CDlgProgress window(QV_String(""), QV_String(""), 100, nullptr, &silent, true);
  window.OnInitDialog(controls);
  silent.StopAndWait();
  window.OnDismiss(1);
  EXPECT_TRUE(controls.ended);
  EXPECT_EQ(controls.result, 1);
}

// The worker's finished signal would never come: the window must not wait for it.
TEST_F(ProgressDialogTest, AWorkerThatCannotBeStartedEndsTheWindowAtOnce) {
  RefusedWorker worker;
  Open(&worker);
  EXPECT_TRUE(controls_.ended);
  EXPECT_EQ(controls_.result, CDlgProgress::kWorkerNotStarted);
  worker.StopAndWait();  // returns at once: there is no thread
}

TEST_F(ProgressDialogTest, DoModalEndsWithinATickOfTheWorkersEnd) {
  GatedWorker worker;
  CDlgProgress dialog(QV_String(""), QV_String(""), 100, nullptr, &worker, true);
  worker.SetProgressDialog(&dialog);
  HeadlessProgressRunner runner(milliseconds(CDlgProgress::kTimerMilliseconds),
                                [&](CDlgProgress&, HeadlessProgressControls&, int tick) {
                                  if (tick == 2) worker.Release();
                                });
  ScopedProgressDialogRunner scope(runner);
  EXPECT_EQ(dialog.DoModal(), CDlgProgress::kEndedByWorker);
  auto closedAt = std::chrono::steady_clock::now();
  worker.StopAndWait();
  // One tick, and some room for a busy machine.
  EXPECT_LE(closedAt - worker.finishedAt, milliseconds(2 * CDlgProgress::kTimerMilliseconds + 100));
}

}  // namespace
