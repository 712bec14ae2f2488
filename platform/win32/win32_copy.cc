#include "platform/win32/win32_copy.h"

#include <windows.h>

#include <cstdint>
#include <vector>

namespace platform::win32 {
namespace {

// From this length on a file is copied in pieces of its own rather than by the system's copy.
// The system's copy calls a progress routine on Windows, but not every implementation of the
// API does (Wine never calls it), and a file this large takes seconds on a slow disk: a video,
// where a picture is smaller.
constexpr uint64_t kInPiecesFrom = uint64_t{64} << 20;
// A piece takes a fraction of a second even on a slow disk, and is large enough that the
// system's calls cost nothing beside its bytes.
constexpr DWORD kPiece = 1 << 20;

// The attributes a copy takes over from its source, as the system's copy does.
constexpr DWORD kCopiedAttributes = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN |
                                    FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                                    FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

DWORD CALLBACK SystemCopyProgress(LARGE_INTEGER length, LARGE_INTEGER copied, LARGE_INTEGER,
                                  LARGE_INTEGER, DWORD, DWORD, HANDLE, HANDLE, LPVOID data) {
  const CopyProgress& progress = *static_cast<const CopyProgress*>(data);
  bool goOn =
      progress(static_cast<uint64_t>(copied.QuadPart), static_cast<uint64_t>(length.QuadPart));
  return goOn ? PROGRESS_CONTINUE : PROGRESS_CANCEL;
}

// Fails the copy: no file at its target, and the reason as the system's last error. The copy
// may have taken the source's read-only attribute, which would keep it from being removed.
bool Failed(const std::wstring& target, DWORD error) {
  SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_NORMAL);
  DeleteFileW(target.c_str());
  SetLastError(error);
  return false;
}

// The system's copy; its end is reported here too, since the system may not report at all.
bool SystemCopy(const std::wstring& source, const std::wstring& target, bool failIfExists,
                uint64_t length, const CopyProgress& progress) {
  void* data = const_cast<CopyProgress*>(&progress);
  if (!CopyFileExW(source.c_str(), target.c_str(), SystemCopyProgress, data, nullptr,
                   failIfExists ? COPY_FILE_FAIL_IF_EXISTS : 0)) {
    return false;
  }
  return progress(length, length) || Failed(target, ERROR_REQUEST_ABORTED);
}

// Moves the bytes; false with the system's last error, or ERROR_REQUEST_ABORTED when cancelled.
bool CopyBytes(HANDLE from, HANDLE to, uint64_t length, const CopyProgress& progress) {
  std::vector<char> piece(kPiece);
  uint64_t copied = 0;
  DWORD got = 0;
  while (ReadFile(from, piece.data(), kPiece, &got, nullptr)) {
    if (got == 0) return true;
    DWORD written = 0;
    if (!WriteFile(to, piece.data(), got, &written, nullptr)) return false;
    if (written != got) {
      SetLastError(ERROR_DISK_FULL);  // a short write is the disk's
      return false;
    }
    copied += got;
    if (!progress(copied, length)) {
      SetLastError(ERROR_REQUEST_ABORTED);
      return false;
    }
  }
  return false;
}

// The system's copy as a loop of pieces: the source read while others may only read it, the copy
// made with the source's attributes and its time of last change, and removed when anything
// fails or the copy is cancelled. What the system's copy carries besides, a file's alternate
// streams (the mark of a download from the internet) and extended attributes, is not copied.
bool CopyInPieces(const std::wstring& source, const std::wstring& target, bool failIfExists,
                  const WIN32_FILE_ATTRIBUTE_DATA& data, uint64_t length,
                  const CopyProgress& progress) {
  HANDLE from = CreateFileW(source.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (from == INVALID_HANDLE_VALUE) return false;
  HANDLE to =
      CreateFileW(target.c_str(), GENERIC_WRITE, 0, nullptr,
                  failIfExists ? CREATE_NEW : CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (to == INVALID_HANDLE_VALUE) {  // not ours to remove: a name taken, say
    DWORD error = GetLastError();
    CloseHandle(from);
    SetLastError(error);
    return false;
  }
  bool copied = CopyBytes(from, to, length, progress) &&
                SetFileTime(to, nullptr, nullptr, &data.ftLastWriteTime);
  DWORD error = copied ? ERROR_SUCCESS : GetLastError();
  if (!CloseHandle(to) && copied) {
    copied = false;
    error = GetLastError();
  }
  CloseHandle(from);
  if (!copied) return Failed(target, error);
  // Set once the bytes are in: a read-only copy could not be removed after a failure.
  DWORD attributes = data.dwFileAttributes & kCopiedAttributes;
  if ((attributes & ~DWORD{FILE_ATTRIBUTE_ARCHIVE}) != 0 &&
      !SetFileAttributesW(target.c_str(), attributes)) {
    return Failed(target, GetLastError());
  }
  return true;
}

}  // namespace

bool CopyReporting(const std::wstring& source, const std::wstring& target, bool failIfExists,
                   const CopyProgress& progress) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW(source.c_str(), GetFileExInfoStandard, &data)) return false;
  uint64_t length = (uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow;
  if (length < kInPiecesFrom || (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return SystemCopy(source, target, failIfExists, length, progress);
  }
  return CopyInPieces(source, target, failIfExists, data, length, progress);
}

}  // namespace platform::win32
