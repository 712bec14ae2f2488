#include "platform/win32/win32_attributes.h"

#include <windows.h>

namespace platform::win32 {
namespace {

constexpr uint32_t kUnknownReparseTag = 0;  // IO_REPARSE_TAG_RESERVED_ZERO

}  // namespace

FileAttributes FromWin32(uint32_t attributes, uint32_t reparseTag) {
  FileAttributes result;
  result.folder = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  result.readOnly = (attributes & FILE_ATTRIBUTE_READONLY) != 0;
  result.offline = (attributes & FILE_ATTRIBUTE_OFFLINE) != 0;
  // No reparse point carries the tag 0: a system that reports one does not say what the entry
  // is (Wine shows the host's symbolic links so), and it is taken for a link, never followed.
  result.link = (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 &&
                (reparseTag == IO_REPARSE_TAG_SYMLINK || reparseTag == IO_REPARSE_TAG_MOUNT_POINT ||
                 reparseTag == kUnknownReparseTag);
  return result;
}

}  // namespace platform::win32
