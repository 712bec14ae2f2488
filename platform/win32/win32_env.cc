// The seam over the real Win32 API. Paths and text are in the system code page, as the rest of
// the program expects. Every file, folder, profile file and special folder is reached through the
// wide functions, so that a name the code page cannot spell, a profile folder outside it and a
// path past the system's limit are reached like any other (win32_names.h).
#include <windows.h>
// After windows.h, which it needs.
#include <knownfolders.h>
#include <shellapi.h>
#include <shlobj.h>
#include <winternl.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/env.h"
#include "platform/win32/win32_attributes.h"
#include "platform/win32/win32_copy.h"
#include "platform/win32/win32_names.h"

namespace platform {
namespace {

constexpr DWORD kModulePathCapacity = 32768;
// Names tried for the file that shows a volume's allocation unit before giving up.
constexpr int kProbeNameAttempts = 16;
// A profile value is read into a buffer of this many characters, doubled while it is cut, up
// to the most a profile file's line holds.
constexpr size_t kProfileValueStart = 1024;
constexpr size_t kProfileValueLimit = 1 << 20;
// The longest name a file system keeps, and the longest path the system takes in its whole form.
constexpr size_t kLongestName = 255;
constexpr size_t kLongestWholePath = 32767;

// The cluster the volume that holds the path declares. Wine declares 4,096 bytes for every
// volume, whatever its file system does.
uint64_t DeclaredCluster(const std::wstring& path) {
  wchar_t root[MAX_PATH + 1];
  if (!GetVolumePathNameW(path.c_str(), root, MAX_PATH + 1)) return 0;
  DWORD sectorsPerCluster = 0, bytesPerSector = 0, freeClusters = 0, clusters = 0;
  if (!GetDiskFreeSpaceW(root, &sectorsPerCluster, &bytesPerSector, &freeClusters, &clusters)) {
    return 0;
  }
  return uint64_t{sectorsPerCluster} * bytesPerSector;
}

// What a file of one byte takes in the folder, as its allocation size shows it: true under Wine
// as on Windows, where NTFS keeps a file that small in its file record and gives it no cluster.
// The file is made new, under a name no other file has, and goes when its handle is closed,
// even when the program is ended first.
uint64_t OneByteFileAllocation(const std::wstring& folder) {
  std::wstring base = folder;
  if (!base.empty() && base.back() != L'\\') base += L'\\';
  base += L"~allocation-" + std::to_wstring(GetCurrentProcessId()) + L"-";
  for (int attempt = 0; attempt < kProbeNameAttempts; ++attempt) {
    std::wstring name = base + std::to_wstring(attempt) + L".tmp";
    HANDLE file = CreateFileW(name.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
      if (GetLastError() == ERROR_FILE_EXISTS) continue;
      return 0;
    }
    DWORD written = 0;
    FILE_STANDARD_INFO info{};
    bool told = WriteFile(file, "x", 1, &written, nullptr) && written == 1 &&
                GetFileInformationByHandleEx(file, FileStandardInfo, &info, sizeof info);
    CloseHandle(file);
    return told ? static_cast<uint64_t>(info.AllocationSize.QuadPart) : 0;
  }
  return 0;
}

class Win32File : public File {
 public:
  explicit Win32File(HANDLE handle) : handle_(handle) {}
  ~Win32File() override { Close(); }

  bool Read(void* buffer, size_t n, size_t* got) override {
    DWORD read = 0;
    DWORD ask = n > MAXDWORD ? MAXDWORD : static_cast<DWORD>(n);
    BOOL ok = ReadFile(handle_, buffer, ask, &read, nullptr);
    *got = ok ? read : 0;
    return ok != FALSE;
  }

  bool Write(const void* buffer, size_t n) override {
    const char* p = static_cast<const char*>(buffer);
    while (n > 0) {
      DWORD chunk = n > MAXDWORD ? MAXDWORD : static_cast<DWORD>(n);
      DWORD written = 0;
      if (!WriteFile(handle_, p, chunk, &written, nullptr) || written == 0) return false;
      p += written;
      n -= written;
    }
    return true;
  }

  bool Seek(int64_t offset) override {
    LARGE_INTEGER distance;
    distance.QuadPart = offset;
    return SetFilePointerEx(handle_, distance, nullptr, FILE_BEGIN) != FALSE;
  }

  std::optional<int64_t> Length() override {
    LARGE_INTEGER size;
    if (!GetFileSizeEx(handle_, &size)) return std::nullopt;
    return size.QuadPart;
  }

  bool Flush() override { return FlushFileBuffers(handle_) != FALSE; }

  bool Close() override {
    if (handle_ == INVALID_HANDLE_VALUE) return true;
    BOOL ok = CloseHandle(handle_);
    handle_ = INVALID_HANDLE_VALUE;
    return ok != FALSE;
  }

 private:
  HANDLE handle_;
};

class Win32MappedFile : public MappedFile {
 public:
  Win32MappedFile(HANDLE file, HANDLE mapping, void* view, uint64_t size, bool writable)
      : file_(file), mapping_(mapping), view_(view), size_(size), writable_(writable) {}
  ~Win32MappedFile() override {
    UnmapViewOfFile(view_);
    CloseHandle(mapping_);
    CloseHandle(file_);
  }
  const unsigned char* data() const override { return static_cast<unsigned char*>(view_); }
  unsigned char* writableData() override {
    return writable_ ? static_cast<unsigned char*>(view_) : nullptr;
  }
  uint64_t size() const override { return size_; }
  bool Flush() override {
    if (!writable_) return true;  // nothing to write
    // The view's pages go to the file, then the file's buffers to the disk.
    return FlushViewOfFile(view_, 0) != FALSE && FlushFileBuffers(file_) != FALSE;
  }

 private:
  HANDLE file_;
  HANDLE mapping_;
  void* view_;
  uint64_t size_;
  bool writable_;
};

// The contents of a small file opened for reading, read whole rather than mapped: a mapping
// costs a handle, a view and their undoing, each a trip to Wine's file server, where reading a
// few pages costs one. The file stays open, as under a mapping, so that no one writes it meanwhile.
class Win32ReadContents : public MappedFile {
 public:
  Win32ReadContents(HANDLE file, std::vector<unsigned char> contents)
      : file_(file), contents_(std::move(contents)) {}
  ~Win32ReadContents() override { CloseHandle(file_); }
  const unsigned char* data() const override { return contents_.data(); }
  unsigned char* writableData() override { return nullptr; }
  uint64_t size() const override { return contents_.size(); }
  bool Flush() override { return true; }  // nothing to write

 private:
  HANDLE file_;
  std::vector<unsigned char> contents_;
};

constexpr uint64_t kLargestFileRead = 1 << 20;

// The whole of a file of that size read into memory; closes the file on failure.
std::unique_ptr<MappedFile> ReadOpenFile(HANDLE file, uint64_t size) {
  std::vector<unsigned char> contents(static_cast<size_t>(size));
  DWORD read = 0;
  if (!ReadFile(file, contents.data(), static_cast<DWORD>(size), &read, nullptr) || read != size) {
    CloseHandle(file);
    return nullptr;
  }
  return std::make_unique<Win32ReadContents>(file, std::move(contents));
}

// The system's own query of a file's information classes, looked up where every process has it
// rather than imported: the library's imports stay the documented system libraries.
using QueryInformationFileFunction = NTSTATUS(NTAPI*)(HANDLE, PIO_STATUS_BLOCK, PVOID, ULONG,
                                                      FILE_INFORMATION_CLASS);
QueryInformationFileFunction QueryInformationFile() {
  HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  if (ntdll == nullptr) return nullptr;
  return reinterpret_cast<QueryInformationFileFunction>(
      reinterpret_cast<void*>(GetProcAddress(ntdll, "NtQueryInformationFile")));
}

// Maps the whole of an open file, at least minimumSize bytes; closes the file on failure. A small
// file to be read only is read instead.
std::unique_ptr<MappedFile> MapOpenFile(HANDLE file, bool writable, uint64_t minimumSize) {
  LARGE_INTEGER fileSize;
  if (!GetFileSizeEx(file, &fileSize)) {
    CloseHandle(file);
    return nullptr;
  }
  uint64_t size = static_cast<uint64_t>(fileSize.QuadPart);
  if (size < minimumSize) size = minimumSize;
  // An empty file cannot be mapped, and is not read either.
  if (!writable && size > 0 && size <= kLargestFileRead) return ReadOpenFile(file, size);
  HANDLE mapping =
      size == 0
          ? nullptr
          : CreateFileMappingW(file, nullptr, writable ? PAGE_READWRITE : PAGE_READONLY,
                               static_cast<DWORD>(size >> 32), static_cast<DWORD>(size), nullptr);
  void* view = mapping == nullptr
                   ? nullptr
                   : MapViewOfFile(mapping, writable ? FILE_MAP_WRITE : FILE_MAP_READ, 0, 0, 0);
  if (view == nullptr) {
    if (mapping != nullptr) CloseHandle(mapping);
    CloseHandle(file);
    return nullptr;
  }
  return std::make_unique<Win32MappedFile>(file, mapping, view, size, writable);
}

class Win32Heap : public Heap {
 public:
  Win32Heap() : heap_(HeapCreate(0, kInitialHeapSize, 0)) {}
  ~Win32Heap() override {
    if (heap_ != nullptr) HeapDestroy(heap_);
  }
  void* Allocate(size_t bytes) override {
    return heap_ != nullptr ? HeapAlloc(heap_, 0, bytes) : nullptr;
  }
  void Free(void* block) override {
    if (block != nullptr) HeapFree(heap_, 0, block);
  }

 private:
  static constexpr SIZE_T kInitialHeapSize = 65536;
  HANDLE heap_;
};

class Win32NamedMutex : public NamedMutex {
 public:
  Win32NamedMutex(HANDLE handle, bool owned) : handle_(handle), owned_(owned) {}
  ~Win32NamedMutex() override {
    if (owned_) ReleaseMutex(handle_);
    CloseHandle(handle_);
  }

 private:
  HANDLE handle_;
  bool owned_;
};

// A path without the backslash that may end it, as FindFirstFile wants a folder named; a
// drive's root keeps it.
std::wstring WithoutTrailingBackslash(std::wstring path) {
  while (path.size() > 1 && path.back() == L'\\' && path[path.size() - 2] != L':') {
    path.pop_back();
  }
  return path;
}

// The attributes of an entry. For a reparse point the tag tells a link from an ordinary entry;
// when it cannot be read the entry is taken for a link, which is never followed.
std::optional<FileAttributes> AttributesOf(const std::wstring& path) {
  if (path.empty()) return std::nullopt;  // names no file; the reason is set already
  DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return std::nullopt;
  DWORD tag = IO_REPARSE_TAG_SYMLINK;
  if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW(WithoutTrailingBackslash(path).c_str(), &data);
    if (find != INVALID_HANDLE_VALUE) {
      tag = data.dwReserved0;
      FindClose(find);
    }
  }
  return win32::FromWin32(attributes, tag);
}

class Win32RegistryKey : public RegistryKey {
 public:
  explicit Win32RegistryKey(HKEY key) : key_(key) {}
  ~Win32RegistryKey() override { RegCloseKey(key_); }

  std::unique_ptr<RegistryKey> OpenSubKey(const std::string& path) override {
    HKEY sub = nullptr;
    if (RegOpenKeyExW(key_, win32::WideText(path).c_str(), 0, KEY_READ, &sub) != ERROR_SUCCESS) {
      return nullptr;
    }
    return std::make_unique<Win32RegistryKey>(sub);
  }

  std::optional<RegistryValue> ReadValue(const std::string& name) override {
    std::wstring wideName = win32::WideText(name);
    DWORD type = 0, size = 0;
    if (RegQueryValueExW(key_, wideName.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS) {
      return std::nullopt;
    }
    std::string data(size, '\0');
    if (RegQueryValueExW(key_, wideName.c_str(), nullptr, &type,
                         reinterpret_cast<BYTE*>(data.data()), &size) != ERROR_SUCCESS) {
      return std::nullopt;
    }
    data.resize(size);
    if (type != REG_SZ && type != REG_EXPAND_SZ) return RegistryValue{type, std::move(data)};
    // A stored string may or may not carry its terminator; the text ends at the first NUL. It
    // names folders, so a character the code page cannot spell comes as the seam's escape.
    std::wstring text(data.size() / sizeof(wchar_t), L'\0');
    std::memcpy(text.data(), data.data(), text.size() * sizeof(wchar_t));
    text.resize(wcsnlen(text.data(), text.size()));
    return RegistryValue{type, win32::NarrowName(text)};
  }

 private:
  HKEY key_;
};

// The module this code is linked into: the DLL when it runs inside one, else the program.
HMODULE ThisModule() {
  HMODULE module = nullptr;
  GetModuleHandleExA(
      GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
      reinterpret_cast<LPCSTR>(&ThisModule), &module);
  return module;
}

// The path without a final backslash or slash, unless that is a drive's root; a trail byte 0x5C
// of a double-byte character is no separator.
std::string WithoutTrailingSeparator(const std::string& path) {
  size_t last = std::string::npos;
  for (size_t i = 0; i < path.size(); ++i) {
    last = i;
    if (IsDBCSLeadByte(static_cast<BYTE>(path[i])) && i + 1 < path.size()) ++i;
  }
  bool separator = last != std::string::npos && last + 1 == path.size() &&
                   (path[last] == '\\' || path[last] == '/');
  if (!separator || (last == 2 && path[1] == ':')) return path;
  return path.substr(0, last);
}

// Whether a name of the path is longer than any file system keeps, or the whole longer than the
// system takes even whole.
bool BeyondEveryLimit(const std::wstring& path) {
  if (path.size() >= kLongestWholePath) return true;
  size_t start = 0;
  for (size_t at = path.find(L'\\');; at = path.find(L'\\', start)) {
    size_t end = at == std::wstring::npos ? path.size() : at;
    if (end - start > kLongestName) return true;
    if (at == std::wstring::npos) return false;
    start = at + 1;
  }
}

// The path for the wide functions. A narrow path whose bytes are no valid text of the code page
// names no file: a lenient conversion would read a lead byte without its trail byte as some
// character and might reach an existing file of another name. It is empty then, and the
// operation fails as for a missing file; a path beyond every limit fails as too long.
std::wstring SystemPathOf(const std::string& path) {
  std::wstring wide = win32::SystemPath(path);
  if (wide.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
  } else if (BeyondEveryLimit(wide)) {
    SetLastError(ERROR_FILENAME_EXCED_RANGE);
    wide.clear();
  }
  return wide;
}

// The path for the profile functions, which take no whole ("\\?\") form: a path that needs it
// fails as too long rather than reach a file of another name.
std::wstring ProfilePathOf(const std::string& path) {
  std::wstring wide = SystemPathOf(path);
  if (wide.starts_with(L"\\\\?\\")) {
    SetLastError(ERROR_FILENAME_EXCED_RANGE);
    wide.clear();
  }
  return wide;
}

// The system's answer in a buffer grown until it fits: fill(buffer, capacity) answers the
// length written, or the capacity needed when it does not fit, or 0 on a failure.
template <typename Fill>
std::optional<std::wstring> GrownAnswer(Fill fill) {
  std::wstring buffer(MAX_PATH, L'\0');
  for (int attempt = 0; attempt < 4; ++attempt) {
    DWORD n = fill(buffer.data(), static_cast<DWORD>(buffer.size()));
    if (n == 0) return std::nullopt;
    if (n < buffer.size()) {
      buffer.resize(n);
      return buffer;
    }
    buffer.resize(std::max<size_t>(n + 1, buffer.size() * 2));
  }
  return std::nullopt;
}

// Makes the folder and every missing level above it. Levels that exist, and the prefix or root
// that is no folder to make, fail harmlessly; the folder itself is what counts.
void MakeEveryLevel(const std::wstring& folder) {
  for (size_t at = folder.find(L'\\', 1); at != std::wstring::npos;
       at = folder.find(L'\\', at + 1)) {
    CreateDirectoryW(folder.substr(0, at).c_str(), nullptr);
  }
  CreateDirectoryW(folder.c_str(), nullptr);
}

// A profile value whole, in a buffer grown until it fits: GetPrivateProfileStringW answers the
// buffer's size less one when it had to cut the value.
std::wstring ProfileValue(const std::wstring& section, const std::wstring& key,
                          const std::wstring& defaultValue, const std::wstring& file) {
  std::wstring buffer(kProfileValueStart, L'\0');
  for (;;) {
    DWORD n =
        GetPrivateProfileStringW(section.c_str(), key.c_str(), defaultValue.c_str(), buffer.data(),
                                 static_cast<DWORD>(buffer.size()), file.c_str());
    if (n + 1 < buffer.size() || buffer.size() >= kProfileValueLimit) {
      buffer.resize(wcsnlen(buffer.data(), n));
      return buffer;
    }
    buffer.resize(buffer.size() * 2);
  }
}

// The value as a buffer of bufferSize bytes holds it with its terminator: cut before the first
// character that does not fit, never between the two bytes of one.
std::string CutToBuffer(std::string value, size_t bufferSize) {
  size_t limit = bufferSize > 0 ? bufferSize - 1 : 0, end = 0;
  while (end < value.size()) {
    bool pair = IsDBCSLeadByte(static_cast<BYTE>(value[end])) && end + 1 < value.size();
    size_t next = end + (pair ? 2 : 1);
    if (next > limit) break;
    end = next;
  }
  value.resize(end);
  return value;
}

class Win32Env : public Env {
 public:
  std::unique_ptr<File> OpenFile(const std::string& path, OpenMode mode) override {
    std::wstring wide = SystemPathOf(path);
    if (wide.empty()) return nullptr;
    DWORD access = mode == OpenMode::kRead        ? GENERIC_READ
                   : mode == OpenMode::kReadWrite ? GENERIC_READ | GENERIC_WRITE
                                                  : GENERIC_WRITE;
    DWORD disposition = mode == OpenMode::kCreate      ? CREATE_ALWAYS
                        : mode == OpenMode::kCreateNew ? CREATE_NEW
                                                       : OPEN_EXISTING;
    // A reader lets others go on writing: it may read a file that someone holds open for
    // writing, as a saved photo box is held by its database.
    DWORD sharing = mode == OpenMode::kRead ? FILE_SHARE_READ | FILE_SHARE_WRITE : FILE_SHARE_READ;
    HANDLE handle = CreateFileW(wide.c_str(), access, sharing, nullptr, disposition,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return nullptr;
    return std::make_unique<Win32File>(handle);
  }

  bool RemoveFile(const std::string& path) override {
    std::wstring wide = SystemPathOf(path);
    return !wide.empty() && DeleteFileW(wide.c_str()) != FALSE;
  }

  bool CopyFileTo(const std::string& from, const std::string& to, bool failIfExists,
                  const CopyProgress& progress) override {
    std::wstring source = SystemPathOf(from), target = SystemPathOf(to);
    if (source.empty() || target.empty()) return false;
    if (progress) return win32::CopyReporting(source, target, failIfExists, progress);
    return CopyFileW(source.c_str(), target.c_str(), failIfExists) != FALSE;
  }

  bool RenameFile(const std::string& from, const std::string& to) override {
    std::wstring source = SystemPathOf(from), target = SystemPathOf(to);
    if (source.empty() || target.empty()) return false;
    return MoveFileW(source.c_str(), target.c_str()) != FALSE;
  }

  bool RenameReplacing(const std::string& from, const std::string& to) override {
    std::wstring source = SystemPathOf(from), target = SystemPathOf(to);
    if (source.empty() || target.empty()) return false;
    return MoveFileExW(source.c_str(), target.c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != FALSE;
  }

  std::optional<FileAttributes> GetAttributes(const std::string& path) override {
    return AttributesOf(SystemPathOf(path));
  }

  bool MakeOrdinary(const std::string& path) override {
    std::wstring wide = SystemPathOf(path);
    DWORD attributes = wide.empty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return false;
    // Called for every picture copied and every file removed: setting attributes opens the
    // file, which costs far more than reading them, so it is done only when there is
    // something to change.
    constexpr DWORD kSpecial =
        FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
    if ((attributes & kSpecial) == 0) return true;
    std::optional<FileAttributes> entry = AttributesOf(wide);
    if (!entry) return false;
    if (entry->link) return true;
    return SetFileAttributesW(wide.c_str(), attributes & ~kSpecial) != FALSE;
  }

  std::optional<uint64_t> FileLength(const std::string& path) override {
    std::wstring wide = SystemPathOf(path);
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (wide.empty() || !GetFileAttributesExW(wide.c_str(), GetFileExInfoStandard, &data) ||
        (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      return std::nullopt;
    }
    return (uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow;
  }

  std::unique_ptr<MappedFile> MapFileReadOnly(const std::string& path) override {
    std::wstring wide = SystemPathOf(path);
    if (wide.empty()) return nullptr;
    HANDLE file = CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    return file == INVALID_HANDLE_VALUE ? nullptr : MapOpenFile(file, false, 0);
  }

  std::unique_ptr<MappedFile> MapNewFile(const std::string& path, uint64_t size) override {
    std::wstring wide = SystemPathOf(path);
    if (wide.empty()) return nullptr;
    HANDLE file = CreateFileW(wide.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                              CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    return file == INVALID_HANDLE_VALUE ? nullptr : MapOpenFile(file, true, size);
  }

  std::unique_ptr<Heap> CreateHeap() override { return std::make_unique<Win32Heap>(); }

  bool MakeFolder(const std::string& path) override {
    std::wstring wide = SystemPathOf(path);
    return !wide.empty() && CreateDirectoryW(wide.c_str(), nullptr) != FALSE;
  }

  bool RemoveFolder(const std::string& path) override {
    std::wstring wide = SystemPathOf(path);
    return !wide.empty() && RemoveDirectoryW(wide.c_str()) != FALSE;
  }

  std::optional<std::vector<DirEntry>> ListEntries(const std::string& pattern) override {
    std::wstring wide = SystemPathOf(pattern);
    if (wide.empty()) return std::nullopt;
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW(wide.c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return std::nullopt;
    std::vector<DirEntry> entries;
    do {
      entries.push_back({win32::NarrowName(data.cFileName),
                         win32::FromWin32(data.dwFileAttributes, data.dwReserved0),
                         (uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow,
                         (uint64_t{data.ftLastWriteTime.dwHighDateTime} << 32) |
                             data.ftLastWriteTime.dwLowDateTime});
    } while (FindNextFileW(find, &data));
    // A listing cut short (a share that went away) is no listing: a caller would take the
    // missing names for free ones.
    DWORD error = GetLastError();
    FindClose(find);
    if (error != ERROR_NO_MORE_FILES) return std::nullopt;
    return entries;
  }

  FailureReason LastFailureReason() override {
    switch (GetLastError()) {
      case ERROR_FILE_NOT_FOUND:
      case ERROR_PATH_NOT_FOUND:
      case ERROR_INVALID_DRIVE:
      case ERROR_NOT_READY:
      case ERROR_BAD_NETPATH:
      case ERROR_BAD_NET_NAME:
      case ERROR_DEV_NOT_EXIST:
        return FailureReason::kMissing;
      case ERROR_DISK_FULL:
      case ERROR_HANDLE_DISK_FULL:
        return FailureReason::kDiskFull;
      case ERROR_ACCESS_DENIED:
      case ERROR_WRITE_PROTECT:
        return FailureReason::kAccessDenied;
      case ERROR_SHARING_VIOLATION:
      case ERROR_LOCK_VIOLATION:
        return FailureReason::kInUse;
      case ERROR_CRC:
      case ERROR_READ_FAULT:
      case ERROR_SECTOR_NOT_FOUND:
      case ERROR_FILE_CORRUPT:
      case ERROR_DISK_CORRUPT:
        return FailureReason::kUnreadable;
      case ERROR_FILENAME_EXCED_RANGE:
        return FailureReason::kPathTooLong;
      default:
        return FailureReason::kOther;
    }
  }

  std::optional<uint64_t> FreeSpace(const std::string& folder) override {
    ULARGE_INTEGER available;
    std::wstring wide = SystemPathOf(folder);
    if (wide.empty() || !GetDiskFreeSpaceExW(wide.c_str(), &available, nullptr, nullptr)) {
      return std::nullopt;
    }
    return available.QuadPart;
  }

  // The larger of the two answers: each may fall short (a small file kept in its NTFS file
  // record, the fixed cluster size under Wine), neither exceeds the truth.
  std::optional<uint64_t> AllocationUnit(const std::string& folder) override {
    std::wstring path = SystemPathOf(folder);
    if (path.empty()) return std::nullopt;
    uint64_t unit = std::max(DeclaredCluster(path), OneByteFileAllocation(path));
    if (unit == 0) return std::nullopt;
    return unit;
  }

  std::string ModulePath() override {
    std::wstring path(kModulePathCapacity, L'\0');
    DWORD n = GetModuleFileNameW(nullptr, path.data(), kModulePathCapacity);
    path.resize(n < kModulePathCapacity ? n : 0);
    return win32::NarrowPath(path);
  }

  std::string TempFolder() override {
    auto folder = GrownAnswer([](wchar_t* buffer, DWORD n) { return GetTempPathW(n, buffer); });
    return folder ? win32::NarrowPath(*folder) : std::string();
  }

  // The system's unique names need the folder with room for the name within MAX_PATH; the
  // temporary folder is well inside it.
  std::optional<std::string> CreateTempFile(const std::string& folder,
                                            const std::string& prefix) override {
    std::wstring wide = win32::WidePath(folder);
    if (wide.empty()) return std::nullopt;
    wchar_t buffer[MAX_PATH];
    if (GetTempFileNameW(wide.c_str(), win32::WideText(prefix).c_str(), 0, buffer) == 0) {
      return std::nullopt;
    }
    return win32::NarrowPath(buffer);
  }

  std::string LongPath(const std::string& path) override {
    std::wstring wide = SystemPathOf(path);
    if (wide.empty()) return path;
    auto longPath = GrownAnswer(
        [&](wchar_t* buffer, DWORD n) { return GetLongPathNameW(wide.c_str(), buffer, n); });
    if (!longPath || *longPath == wide) return path;  // the bytes as given, when nothing changed
    return win32::NarrowPath(*longPath);
  }

  std::unique_ptr<NamedMutex> CreateNamedMutex(const std::string& name,
                                               bool* alreadyExisted) override {
    HANDLE handle = CreateMutexA(nullptr, TRUE, name.c_str());
    *alreadyExisted = GetLastError() == ERROR_ALREADY_EXISTS;
    if (handle == nullptr) return nullptr;
    return std::make_unique<Win32NamedMutex>(handle, !*alreadyExisted);
  }

  bool IsWindowClassOpen(const std::string& className) override {
    return FindWindowA(className.c_str(), nullptr) != nullptr;
  }

  std::string ReadProfileString(const std::string& section, const std::string& key,
                                const std::string& defaultValue, size_t bufferSize,
                                const std::string& path) override {
    std::wstring file = ProfilePathOf(path);
    std::string value = defaultValue;
    if (!file.empty()) {
      std::wstring wideSection = win32::WideText(section), wideKey = win32::WideText(key),
                   wideDefault = win32::WideText(defaultValue);
      value = win32::NarrowName(ProfileValue(wideSection, wideKey, wideDefault, file));
    }
    return CutToBuffer(value, bufferSize);
  }

  bool WriteProfileString(const std::string& section, const std::string& key,
                          const std::optional<std::string>& value,
                          const std::string& path) override {
    std::wstring file = ProfilePathOf(path);
    if (file.empty()) return false;
    std::wstring wideValue = value ? win32::WideText(*value) : std::wstring();
    return WritePrivateProfileStringW(win32::WideText(section).c_str(),
                                      win32::WideText(key).c_str(),
                                      value ? wideValue.c_str() : nullptr, file.c_str()) != FALSE;
  }

  bool IsLeadByte(unsigned char byte) override { return IsDBCSLeadByte(byte) != FALSE; }

  std::string ToUpper(std::string_view text) override {
    std::string upper(text);
    // CharUpperBuffA steps over double-byte characters of the system code page.
    if (!upper.empty()) CharUpperBuffA(upper.data(), static_cast<DWORD>(upper.size()));
    return upper;
  }

  AttributeLookup LookUpAttributes(const std::string& path) override {
    if (auto attributes = AttributesOf(SystemPathOf(path))) return {attributes, false};
    return {std::nullopt, GetLastError() == ERROR_FILE_NOT_FOUND};
  }

  bool MakeFolderPath(const std::string& path) override {
    std::wstring folder = SystemPathOf(WithoutTrailingSeparator(path));
    if (folder.empty()) return false;
    MakeEveryLevel(folder);
    DWORD attributes = GetFileAttributesW(folder.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  }

  std::optional<std::string> FullPathName(const std::string& path) override {
    std::wstring wide = win32::WidePath(path);
    if (wide.empty()) return std::nullopt;
    auto full = GrownAnswer([&](wchar_t* buffer, DWORD n) {
      return GetFullPathNameW(wide.c_str(), n, buffer, nullptr);
    });
    if (!full) return std::nullopt;
    if (*full == wide) return path;  // the bytes as given, when nothing changed
    return win32::NarrowPath(*full);
  }

  std::optional<std::string> SpecialFolderPath(SpecialFolder which) override {
    const KNOWNFOLDERID& id =
        which == SpecialFolder::kApplicationData ? FOLDERID_RoamingAppData : FOLDERID_Documents;
    wchar_t* path = nullptr;
    HRESULT result = SHGetKnownFolderPath(id, 0, nullptr, &path);
    std::string folder = SUCCEEDED(result) && path != nullptr ? win32::NarrowPath(path) : "";
    CoTaskMemFree(path);  // the shell's allocator, also on a failure
    if (folder.empty()) return std::nullopt;
    // Wine answers some folders with a trailing backslash; callers join names with their own.
    return WithoutTrailingSeparator(folder);
  }

  bool OpenDocument(const std::string& path) override {
    // The shell answers a number above 32 when it started the program. A system whose shell
    // knows no program for the file's kind (Wine has none for text files) still has Notepad.
    std::wstring wide = win32::WidePath(path);
    if (wide.empty()) return false;
    HINSTANCE started =
        ShellExecuteW(nullptr, L"open", wide.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    if (reinterpret_cast<INT_PTR>(started) > 32) return true;
    std::wstring quoted = L"\"" + wide + L"\"";
    started =
        ShellExecuteW(nullptr, L"open", L"notepad.exe", quoted.c_str(), nullptr, SW_SHOWNORMAL);
    return reinterpret_cast<INT_PTR>(started) > 32;
  }

  std::optional<std::string> LoadStringResource(unsigned id) override {
    // With no buffer, LoadStringW hands out the resource's own text and its length.
    const wchar_t* text = nullptr;
    int length = LoadStringW(ThisModule(), id, reinterpret_cast<LPWSTR>(&text), 0);
    if (length <= 0 || text == nullptr) return std::nullopt;
    int bytes = WideCharToMultiByte(CP_ACP, 0, text, length, nullptr, 0, nullptr, nullptr);
    std::string converted(static_cast<size_t>(bytes), '\0');
    WideCharToMultiByte(CP_ACP, 0, text, length, converted.data(), bytes, nullptr, nullptr);
    return converted;
  }

  std::unique_ptr<RegistryKey> OpenUserKey(const std::string& path) override {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, win32::WideText(path).c_str(), 0, KEY_READ, &key) !=
        ERROR_SUCCESS) {
      return nullptr;
    }
    return std::make_unique<Win32RegistryKey>(key);
  }

  std::optional<FileIdentity> IdentityOf(const std::string& path) override {
    HANDLE handle = OpenToAsk(path);
    if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
    BY_HANDLE_FILE_INFORMATION info;
    bool known = GetFileInformationByHandle(handle, &info) != FALSE;
    CloseHandle(handle);
    if (!known) return std::nullopt;
    return FileIdentity{info.dwVolumeSerialNumber,
                        (uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow};
  }

  // The index the query above answers (it reads it from the same information class), without
  // the volume's name and serial number that it asks the volume for as well.
  std::optional<uint64_t> IndexOf(const std::string& path) override {
    HANDLE handle = OpenToAsk(path);
    if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
    IO_STATUS_BLOCK status;
    FILE_INTERNAL_INFORMATION info;
    static const auto query = QueryInformationFile();
    NTSTATUS result =
        query == nullptr ? -1 : query(handle, &status, &info, sizeof info, FileInternalInformation);
    CloseHandle(handle);
    if (result < 0) return std::nullopt;
    return static_cast<uint64_t>(info.IndexNumber.QuadPart);
  }

 private:
  // Asking for no access opens a file that another program holds, and the backup flag opens a
  // folder; a junction on the way is followed.
  HANDLE OpenToAsk(const std::string& path) {
    std::wstring wide = SystemPathOf(path);
    if (wide.empty()) return INVALID_HANDLE_VALUE;
    return CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                       nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  }
};

}  // namespace

Env& DefaultEnv() {
  static Win32Env env;
  return env;
}

}  // namespace platform
