// The seam's file attributes from what Windows reports of an entry.
//
// Only symbolic links and mount points (junctions) are links: they lead elsewhere, and are
// removed as themselves and never followed. Other reparse points, such as cloud placeholders
// and deduplicated files, are ordinary files and folders whose contents are their own. A reparse
// point whose tag the system does not tell is taken for a link.
#ifndef PLATFORM_WIN32_WIN32_ATTRIBUTES_H_
#define PLATFORM_WIN32_WIN32_ATTRIBUTES_H_

#include <cstdint>

#include "platform/env.h"

namespace platform::win32 {

// attributes as GetFileAttributes gives them; reparseTag as the find functions give it for a
// reparse point (ignored for any other entry).
FileAttributes FromWin32(uint32_t attributes, uint32_t reparseTag);

}  // namespace platform::win32

#endif  // PLATFORM_WIN32_WIN32_ATTRIBUTES_H_
