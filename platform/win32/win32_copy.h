// The copy of a file that tells how far it has come and can be cancelled, behind the seam's
// CopyFileTo with progress: the album worker copies each picture this way, so that its window
// counts within a large file and a STOP is heard in the middle of one.
#ifndef PLATFORM_WIN32_WIN32_COPY_H_
#define PLATFORM_WIN32_WIN32_COPY_H_

#include <string>

#include "platform/env.h"

namespace platform::win32 {

// Paths as the wide functions take them. Fails with the system's last error, or with
// ERROR_REQUEST_ABORTED when progress cancelled the copy; either way no file is left at target.
bool CopyReporting(const std::wstring& source, const std::wstring& target, bool failIfExists,
                   const CopyProgress& progress);

}  // namespace platform::win32

#endif  // PLATFORM_WIN32_WIN32_COPY_H_
