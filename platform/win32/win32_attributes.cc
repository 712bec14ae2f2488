#include "platform/win32/win32_attributes.h"

#include <windows.h>

namespace platform::win32 {

FileAttributes FromWin32(uint32_t attributes, uint32_t reparseTag) {
  FileAttributes result;
  result.folder = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  result.readOnly = (attributes & FILE_ATTRIBUTE_READONLY) != 0;
  result.offline = (attributes & FILE_ATTRIBUTE_OFFLINE) != 0;
  result.link = (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 &&
                (reparseTag == IO_REPARSE_TAG_SYMLINK || reparseTag == IO_REPARSE_TAG_MOUNT_POINT);
  return result;
}

}  // namespace platform::win32
