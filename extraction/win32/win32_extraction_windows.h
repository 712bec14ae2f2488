// The Windows build's own extraction windows: the list dialog and progress window made from the
// library's templates, and the cancellation message box.
#ifndef EXTRACTION_WIN32_WIN32_EXTRACTION_WINDOWS_H_
#define EXTRACTION_WIN32_WIN32_EXTRACTION_WINDOWS_H_

#include "extraction/extraction_windows.h"

namespace extraction {

ExtractionWindows& DefaultExtractionWindows();

}  // namespace extraction

#endif  // EXTRACTION_WIN32_WIN32_EXTRACTION_WINDOWS_H_
