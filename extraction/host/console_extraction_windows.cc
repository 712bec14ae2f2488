// The host build has no screen. Its windows are honest stand-ins on the standard error stream:
// the list "dialog" prints the photo-box files found and starts with exactly that list (nobody
// can shorten or extend it; an empty list cancels, as the real dialog cannot start with none), the
// progress "window" prints each step and is never cancelled, and the cancellation message is
// printed.
#include <cstdio>

#include "extraction/extraction_windows.h"
#include "extraction/progress_label.h"

namespace extraction {
namespace {

class ConsoleListDialog : public PhotoBoxListDialog {
 public:
  explicit ConsoleListDialog(std::vector<std::string> paths) : paths_(std::move(paths)) {}

  bool RunModal() override {
    std::fprintf(stderr, "photo-box files found: %zu\n", paths_.size());
    for (const std::string& path : paths_) std::fprintf(stderr, "  %s\n", path.c_str());
    return !paths_.empty();
  }
  const std::vector<std::string>& Paths() const override { return paths_; }

 private:
  std::vector<std::string> paths_;
};

class ConsoleProgress : public ExtractionProgressWindow {
 public:
  bool Create() override { return true; }
  void SetStepCount(int count) override { label_.SetStepCount(count); }
  void Step() override {
    std::fprintf(stderr, "%s\n", label_.TextAt(label_.PositionAfterSteps(++done_)).c_str());
  }
  bool IsCancelled() override { return false; }

 private:
  ProgressLabel label_;
  int done_ = 0;
};

class ConsoleExtractionWindows : public ExtractionWindows {
 public:
  std::unique_ptr<PhotoBoxListDialog> CreateListDialog(
      std::vector<std::string> initialPaths) override {
    return std::make_unique<ConsoleListDialog>(std::move(initialPaths));
  }
  std::unique_ptr<ExtractionProgressWindow> CreateProgressWindow() override {
    return std::make_unique<ConsoleProgress>();
  }
  void ShowCancelledMessage() override { std::fputs("data conversion cancelled\n", stderr); }
};

}  // namespace

ExtractionWindows& DefaultExtractionWindows() {
  static ConsoleExtractionWindows windows;
  return windows;
}

}  // namespace extraction
