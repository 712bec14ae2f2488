// The extraction library's user-interface seam: the list dialog, the progress window and the
// cancellation message of one Start. The Windows build shows real windows from the library's
// dialog templates; tests install a scripted implementation that answers from a queue and
// records what was shown.
#ifndef EXTRACTION_EXTRACTION_WINDOWS_H_
#define EXTRACTION_EXTRACTION_WINDOWS_H_

#include <memory>
#include <string>
#include <vector>

namespace extraction {

// The modal list of photo-box files that the user shortens, extends and then starts or cancels.
class PhotoBoxListDialog {
 public:
  virtual ~PhotoBoxListDialog() = default;
  // Runs modally; true only when the dialog ended with its start command.
  virtual bool RunModal() = 0;
  // The path list after the dialog has ended: the initial entries in their order, then the files
  // the user added, in the order added (not the sorted order of the display).
  virtual const std::vector<std::string>& Paths() const = 0;
};

// The modeless progress window with its Cancel button. Destroying it re-enables the window it
// disabled and closes it.
class ExtractionProgressWindow {
 public:
  virtual ~ExtractionProgressWindow() = default;
  virtual bool Create() = 0;
  // The number of steps after which the bar is full.
  virtual void SetStepCount(int count) = 0;
  // Processes pending messages, advances the bar by one step and refreshes the label.
  virtual void Step() = 0;
  // Processes pending messages, then answers whether Cancel was pressed and clears that.
  virtual bool IsCancelled() = 0;
};

// Makes the windows of one run.
class ExtractionWindows {
 public:
  virtual ~ExtractionWindows() = default;

  // The instance in use: real windows in the Windows build unless a test installed another.
  static ExtractionWindows& Current();

  virtual std::unique_ptr<PhotoBoxListDialog> CreateListDialog(
      std::vector<std::string> initialPaths) = 0;
  virtual std::unique_ptr<ExtractionProgressWindow> CreateProgressWindow() = 0;
  // "The data conversion was cancelled", owned by the thread's active window.
  virtual void ShowCancelledMessage() = 0;
};

// Installs an instance as ExtractionWindows::Current() for its lifetime.
class ScopedExtractionWindows {
 public:
  explicit ScopedExtractionWindows(ExtractionWindows& windows);
  ~ScopedExtractionWindows();
  ScopedExtractionWindows(const ScopedExtractionWindows&) = delete;
  ScopedExtractionWindows& operator=(const ScopedExtractionWindows&) = delete;

 private:
  ExtractionWindows* previous_;
};

}  // namespace extraction

#endif  // EXTRACTION_EXTRACTION_WINDOWS_H_
