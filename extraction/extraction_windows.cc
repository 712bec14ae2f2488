#include "extraction/extraction_windows.h"

namespace extraction {

// The build's own windows: real dialogs in the Windows build, a console stand-in on the host.
ExtractionWindows& DefaultExtractionWindows();

namespace {

ExtractionWindows* installed = nullptr;

}  // namespace

ExtractionWindows& ExtractionWindows::Current() {
  return installed != nullptr ? *installed : DefaultExtractionWindows();
}

ScopedExtractionWindows::ScopedExtractionWindows(ExtractionWindows& windows)
    : previous_(installed) {
  installed = &windows;
}

ScopedExtractionWindows::~ScopedExtractionWindows() { installed = previous_; }

}  // namespace extraction
