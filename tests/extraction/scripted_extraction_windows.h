// The extraction's windows for tests: the list dialog answers from a queue set in advance (start
// or cancel, after removing and adding paths as a user would), the progress window reports
// Cancel at the checks the test names, and everything shown is recorded in order.
#ifndef TESTS_EXTRACTION_SCRIPTED_EXTRACTION_WINDOWS_H_
#define TESTS_EXTRACTION_SCRIPTED_EXTRACTION_WINDOWS_H_

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <set>
#include <string>
#include <vector>

#include "extraction/extraction_windows.h"
#include "extraction/progress_label.h"

namespace testing_support {

class ScriptedExtractionWindows : public extraction::ExtractionWindows {
 public:
  // What the user does in one list dialog.
  struct ListAnswer {
    bool start = true;
    std::vector<std::string> remove;  // each removes its first equal entry
    std::vector<std::string> add;     // appended in this order
  };

  ScriptedExtractionWindows() : scope_(*this) {}

  void QueueListAnswer(ListAnswer answer) { answers_.push_back(std::move(answer)); }
  // Cancel is pressed before the n-th question (counted from 1) of the progress window.
  void PressCancelBeforeCheck(int n) { cancelChecks_.insert(n); }

  // What happened, in order: "list", "progress", "step 33%", "cancelled message", "closed".
  const std::vector<std::string>& events() const { return events_; }
  // The initial list of every list dialog shown.
  const std::vector<std::vector<std::string>>& listsShown() const { return listsShown_; }
  int stepCount() const { return stepCount_; }

  std::unique_ptr<extraction::PhotoBoxListDialog> CreateListDialog(
      std::vector<std::string> initialPaths) override {
    listsShown_.push_back(initialPaths);
    return std::make_unique<ListDialog>(*this, std::move(initialPaths));
  }
  std::unique_ptr<extraction::ExtractionProgressWindow> CreateProgressWindow() override {
    return std::make_unique<Progress>(*this);
  }
  void ShowCancelledMessage() override { events_.push_back("cancelled message"); }

 private:
  class ListDialog : public extraction::PhotoBoxListDialog {
   public:
    ListDialog(ScriptedExtractionWindows& owner, std::vector<std::string> paths)
        : owner_(owner), paths_(std::move(paths)) {}
    bool RunModal() override {
      owner_.events_.push_back("list");
      if (owner_.answers_.empty()) {
        ADD_FAILURE() << "list dialog shown with no answer queued";
        return false;
      }
      ListAnswer answer = owner_.answers_.front();
      owner_.answers_.pop_front();
      for (const std::string& path : answer.remove) {
        auto it = std::find(paths_.begin(), paths_.end(), path);
        if (it != paths_.end()) paths_.erase(it);
      }
      for (const std::string& path : answer.add) paths_.push_back(path);
      // Start is disabled while the list is empty.
      return answer.start && !paths_.empty();
    }
    const std::vector<std::string>& Paths() const override { return paths_; }

   private:
    ScriptedExtractionWindows& owner_;
    std::vector<std::string> paths_;
  };

  class Progress : public extraction::ExtractionProgressWindow {
   public:
    explicit Progress(ScriptedExtractionWindows& owner) : owner_(owner) {}
    ~Progress() override {
      if (created_) owner_.events_.push_back("closed");
    }
    bool Create() override {
      created_ = true;
      owner_.events_.push_back("progress");
      return true;
    }
    void SetStepCount(int count) override {
      owner_.stepCount_ = count;
      label_.SetStepCount(count);
    }
    // The bar and its label as the real window moves them.
    void Step() override {
      owner_.events_.push_back("step " + label_.TextAt(label_.PositionAfterSteps(++done_)));
    }
    bool IsCancelled() override { return owner_.cancelChecks_.count(++checks_) > 0; }

   private:
    ScriptedExtractionWindows& owner_;
    bool created_ = false;
    extraction::ProgressLabel label_;
    int done_ = 0;
    int checks_ = 0;
  };

  extraction::ScopedExtractionWindows scope_;
  std::deque<ListAnswer> answers_;
  std::set<int> cancelChecks_;
  std::vector<std::string> events_;
  std::vector<std::vector<std::string>> listsShown_;
  int stepCount_ = -1;
};

}  // namespace testing_support

#endif  // TESTS_EXTRACTION_SCRIPTED_EXTRACTION_WINDOWS_H_
