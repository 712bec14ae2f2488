// The host build's stand-in for Windows: POSIX calls behind the seam, Windows paths mapped under
// a root folder (host_paths.h), profile files read and written by our own implementation.
#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <iconv.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <set>

#include "platform/env.h"
#include "platform/host/host_paths.h"
#include "platform/host/open_windows.h"
#include "platform/host/profile_file.h"
#include "platform/host/registry_file.h"
#include "platform/host/string_resources.h"

namespace platform {
namespace {

constexpr size_t kCopyChunk = 64 * 1024;

class HostFile : public File {
 public:
  explicit HostFile(int fd) : fd_(fd) {}
  ~HostFile() override { Close(); }

  bool Read(void* buffer, size_t n, size_t* got) override {
    ssize_t r;
    do r = ::read(fd_, buffer, n);
    while (r < 0 && errno == EINTR);
    *got = r > 0 ? static_cast<size_t>(r) : 0;
    return r >= 0;
  }

  bool Write(const void* buffer, size_t n) override {
    const char* p = static_cast<const char*>(buffer);
    while (n > 0) {
      ssize_t w = ::write(fd_, p, n);
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) return false;
      p += w;
      n -= static_cast<size_t>(w);
    }
    return true;
  }

  bool Seek(int64_t offset) override { return ::lseek(fd_, offset, SEEK_SET) == offset; }

  std::optional<int64_t> Length() override {
    struct stat st;
    if (::fstat(fd_, &st) != 0) return std::nullopt;
    return st.st_size;
  }

  bool Flush() override { return ::fsync(fd_) == 0; }

  bool Close() override {
    if (fd_ < 0) return true;
    int r = ::close(fd_);
    fd_ = -1;
    return r == 0;
  }

 private:
  int fd_;
};

// Windows keeps a mapped file open with reading shared only: nobody may write, rename or delete
// it while the mapping lives. The stand-in remembers the files its mappings hold and refuses
// the same.
class HeldFiles {
 public:
  using Id = std::pair<dev_t, ino_t>;
  void Hold(Id id, bool writing) {
    std::lock_guard<std::mutex> lock(mutex_);
    held_.insert({id, writing});
  }
  void Let(Id id, bool writing) {
    std::lock_guard<std::mutex> lock(mutex_);
    held_.erase(held_.find({id, writing}));
  }
  // Held at all: nobody else may write, rename or delete the file. A held file fails the
  // operation as a file in use does, with EBUSY.
  bool IsHeld(const std::string& hostPath) { return Busy(Holds(hostPath, false)); }
  // Held by a writer: a reader that shares reading only cannot open it either.
  bool IsHeldForWriting(const std::string& hostPath) { return Busy(Holds(hostPath, true)); }

 private:
  static bool Busy(bool held) {
    if (held) errno = EBUSY;
    return held;
  }
  bool Holds(const std::string& hostPath, bool writersOnly) {
    struct stat st;
    if (::stat(hostPath.c_str(), &st) != 0) return false;
    std::lock_guard<std::mutex> lock(mutex_);
    Id id{st.st_dev, st.st_ino};
    return held_.count({id, true}) > 0 || (!writersOnly && held_.count({id, false}) > 0);
  }

  std::mutex mutex_;
  std::multiset<std::pair<Id, bool>> held_;
};

HeldFiles& Held() {
  static HeldFiles held;
  return held;
}

class HostMappedFile : public MappedFile {
 public:
  // Keeps the file open: the data of a written file reaches the disk through it.
  HostMappedFile(int fd, void* address, uint64_t size, bool writable, HeldFiles::Id id)
      : fd_(fd), address_(address), size_(size), writable_(writable), id_(id) {
    Held().Hold(id_, writable_);
  }
  ~HostMappedFile() override {
    ::munmap(address_, size_);
    ::close(fd_);
    Held().Let(id_, writable_);
  }
  const unsigned char* data() const override { return static_cast<unsigned char*>(address_); }
  unsigned char* writableData() override {
    return writable_ ? static_cast<unsigned char*>(address_) : nullptr;
  }
  uint64_t size() const override { return size_; }
  bool Flush() override {
    if (!writable_) return true;  // nothing to write
    return ::msync(address_, size_, MS_SYNC) == 0 && ::fsync(fd_) == 0;
  }

 private:
  int fd_;
  void* address_;
  uint64_t size_;
  bool writable_;
  HeldFiles::Id id_;
};

// Maps the whole of an open file, sized to newSize first when one is given; the mapping takes
// the file over, and a failure closes it.
std::unique_ptr<MappedFile> MapOpenFile(int fd, bool writable, std::optional<uint64_t> newSize) {
  struct stat st;
  if ((!newSize || ::ftruncate(fd, static_cast<off_t>(*newSize)) == 0) && ::fstat(fd, &st) == 0 &&
      S_ISREG(st.st_mode) && st.st_size > 0) {
    uint64_t size = static_cast<uint64_t>(st.st_size);
    int protection = writable ? PROT_READ | PROT_WRITE : PROT_READ;
    void* address = ::mmap(nullptr, size, protection, MAP_SHARED, fd, 0);
    if (address != MAP_FAILED) {
      return std::make_unique<HostMappedFile>(fd, address, size, writable,
                                              HeldFiles::Id{st.st_dev, st.st_ino});
    }
  }
  ::close(fd);
  return nullptr;
}

class MallocHeap : public Heap {
 public:
  void* Allocate(size_t bytes) override { return std::malloc(bytes); }
  void Free(void* block) override { std::free(block); }
};

bool HasWildcard(const std::string& name) { return name.find_first_of("*?") != std::string::npos; }

// Windows matches wildcards without regard to letter case, and "*.*" matches names without a
// dot as well.
bool MatchesPattern(const std::string& pattern, const std::string& name) {
  if (pattern == "*.*" || pattern == "*") return true;
  return ::fnmatch(pattern.c_str(), name.c_str(), FNM_CASEFOLD) == 0;
}

// size, when given, receives the entry's length.
// The entry's attributes; with an entry, its length and last-write time (in 100 ns, as Windows
// counts) too.
std::optional<FileAttributes> AttributesOf(const std::string& hostPath, DirEntry* entry = nullptr) {
  struct stat st;
  if (::lstat(hostPath.c_str(), &st) != 0) return std::nullopt;
  if (entry != nullptr) {
    entry->size = static_cast<uint64_t>(st.st_size);
    entry->lastWrite = static_cast<uint64_t>(st.st_mtim.tv_sec) * 10000000u +
                       static_cast<uint64_t>(st.st_mtim.tv_nsec) / 100u;
  }
  FileAttributes attributes;
  attributes.link = S_ISLNK(st.st_mode);
  if (attributes.link) {
    struct stat target;
    attributes.folder = ::stat(hostPath.c_str(), &target) == 0 && S_ISDIR(target.st_mode);
  } else {
    attributes.folder = S_ISDIR(st.st_mode);
    attributes.readOnly = !attributes.folder && (st.st_mode & S_IWUSR) == 0;
  }
  return attributes;
}

// Splits "<folder>/<last>" of a host path; the folder keeps no trailing slash.
void SplitLast(const std::string& hostPath, std::string* folder, std::string* last) {
  size_t slash = hostPath.rfind('/');
  if (slash == std::string::npos) {
    *folder = ".";
    *last = hostPath;
  } else {
    *folder = slash == 0 ? "/" : hostPath.substr(0, slash);
    *last = hostPath.substr(slash + 1);
  }
}

// A rename is an entry of the folder: it reaches the disk with the folder's own data.
void SyncFolderOf(const std::string& hostPath) {
  std::string folder, last;
  SplitLast(hostPath, &folder, &last);
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

bool EnsureFolder(const std::string& hostPath) {
  return ::mkdir(hostPath.c_str(), 0777) == 0 || errno == EEXIST;
}

// A named mutex is a lock file under the root, locked for as long as the handle lives: a second
// handle, in this process or another, finds it locked and so learns that the mutex exists.
class LockFileMutex : public NamedMutex {
 public:
  explicit LockFileMutex(int fd) : fd_(fd) {}
  ~LockFileMutex() override { ::close(fd_); }  // closing drops the lock

 private:
  int fd_;
};

// Mutex names may hold backslashes ("Local\...") and any other byte: keep letters and digits,
// write the rest as %XX.
std::string LockFileName(const std::string& mutexName) {
  std::string name;
  for (unsigned char c : mutexName) {
    if (std::isalnum(c) || c == '_' || c == '-' || c == '.') {
      name += static_cast<char>(c);
    } else {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      name += hex;
    }
  }
  return name;
}

// The folders the stand-in gives as the user's special folders, below the root.
constexpr const char* kApplicationDataFolder = "C:\\Users\\user\\AppData\\Roaming";
constexpr const char* kDocumentsFolder = "C:\\Users\\user\\Documents";

// Makes every missing level of a Windows path; true when the folder exists afterwards.
bool MakeAllLevels(const std::string& path) {
  for (size_t i = 0; i <= path.size(); ++i) {
    if (i < path.size() && host::IsLeadByte932(static_cast<unsigned char>(path[i]))) {
      ++i;  // a trail byte 0x5C is not a separator
    } else if (i == path.size() || path[i] == '\\' || path[i] == '/') {
      std::string level = path.substr(0, i);
      if (!level.empty() && level.back() != ':') ::mkdir(host::ToHostPath(level).c_str(), 0777);
    }
  }
  auto attributes = AttributesOf(host::ToHostPath(path));
  return attributes && attributes->folder;
}

// The components of a path split at backslashes, stepping over double-byte characters.
std::vector<std::string> Components(const std::string& path) {
  std::vector<std::string> parts(1);
  for (size_t i = 0; i < path.size(); ++i) {
    if (host::IsLeadByte932(static_cast<unsigned char>(path[i])) && i + 1 < path.size()) {
      parts.back() += path.substr(i++, 2);
    } else if (path[i] == '\\') {
      parts.emplace_back();
    } else {
      parts.back() += path[i];
    }
  }
  return parts;
}

// The current folder in the Windows form that ToHostPath maps back to it.
std::string CurrentFolder() {
  char buffer[PATH_MAX];
  std::string folder = ::getcwd(buffer, sizeof buffer) != nullptr ? buffer : "/";
  for (char& c : folder) {
    if (c == '/') c = '\\';
  }
  return folder;
}

// GetFullPathName's work on the stand-in's paths: slashes become backslashes, a relative path
// is taken from the current folder (a drive without a folder from the drive's root), "." and
// ".." are resolved and empty components dropped; a trailing backslash stays.
std::string AbsolutePath(std::string path) {
  for (size_t i = 0; i < path.size(); ++i) {
    if (host::IsLeadByte932(static_cast<unsigned char>(path[i]))) {
      ++i;
    } else if (path[i] == '/') {
      path[i] = '\\';
    }
  }
  std::string prefix;
  if (path.size() >= 2 && path[1] == ':') {
    prefix = path.substr(0, 2);
    path = path.substr(2);
  } else if (path.starts_with("\\\\")) {
    // A network path: its server and share are its root, which ".." does not leave.
    std::vector<std::string> parts = Components(path.substr(2));
    size_t rootParts = 0, i = 0;
    for (; i < parts.size() && rootParts < 2; ++i) {
      if (!parts[i].empty()) prefix += "\\" + parts[i], ++rootParts;
    }
    prefix = "\\" + prefix;
    path.clear();
    for (; i < parts.size(); ++i) path += "\\" + parts[i];
  } else if (path.empty() || path[0] != '\\') {
    path = CurrentFolder() + "\\" + path;
  }
  std::vector<std::string> parts = Components(path);
  bool trailing = !path.empty() && parts.back().empty();
  std::vector<std::string> kept;
  for (const std::string& part : parts) {
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (!kept.empty()) kept.pop_back();
      continue;
    }
    kept.push_back(part);
  }
  std::string out = prefix;
  for (const std::string& part : kept) out += "\\" + part;
  if (trailing || kept.empty()) out += "\\";
  return out;
}

// Code page 932 text from the UTF-8 of the resource scripts.
std::string ToCodePage(const std::string& utf8) {
  iconv_t converter = iconv_open("CP932", "UTF-8");
  if (converter == reinterpret_cast<iconv_t>(-1)) return utf8;
  std::string out(utf8.size() * 2 + 1, '\0');
  char* in = const_cast<char*>(utf8.data());
  size_t inLeft = utf8.size();
  char* to = out.data();
  size_t toLeft = out.size();
  iconv(converter, &in, &inLeft, &to, &toLeft);
  iconv_close(converter);
  out.resize(out.size() - toLeft);
  return out;
}

// What a file of one byte takes in the folder: a file system that allocates in clusters of
// several blocks (ext4's bigalloc) shows them in its files' blocks only. The file is made under
// a name no other file has and unlinked at once, so that nothing of it stays.
uint64_t OneByteFileAllocation(const std::string& hostFolder) {
  std::string name = hostFolder;
  if (name.empty() || name.back() != '/') name += '/';
  name += ".allocation-XXXXXX";
  int fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) return 0;
  ::unlink(name.c_str());
  struct stat st;
  bool told = ::write(fd, "x", 1) == 1 && ::fstat(fd, &st) == 0;
  ::close(fd);
  return told ? static_cast<uint64_t>(st.st_blocks) * 512 : 0;
}

class HostEnv : public Env {
 public:
  std::unique_ptr<File> OpenFile(const std::string& path, OpenMode mode) override {
    int flags = mode == OpenMode::kRead        ? O_RDONLY
                : mode == OpenMode::kCreate    ? O_WRONLY | O_CREAT | O_TRUNC
                : mode == OpenMode::kCreateNew ? O_WRONLY | O_CREAT | O_EXCL
                                               : O_RDWR;
    std::string hostPath = host::ToHostPath(path);
    if (mode != OpenMode::kRead && Held().IsHeld(hostPath)) return nullptr;
    int fd = ::open(hostPath.c_str(), flags | O_CLOEXEC, 0666);
    if (fd < 0) return nullptr;
    struct stat st;
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {  // Windows never opens a folder as a file
      ::close(fd);
      return nullptr;
    }
    return std::make_unique<HostFile>(fd);
  }

  bool RemoveFile(const std::string& path) override {
    std::string hostPath = host::ToHostPath(path);
    auto attributes = AttributesOf(hostPath);
    if (!attributes || (attributes->folder && !attributes->link)) return false;
    // Windows refuses to delete a read-only file or one that is held open; so does the stand-in.
    if (attributes->readOnly || Held().IsHeld(hostPath)) return false;
    return ::unlink(hostPath.c_str()) == 0;
  }

  bool CopyFileTo(const std::string& from, const std::string& to, bool failIfExists,
                  const CopyProgress& progress) override {
    std::string source = host::ToHostPath(from), target = host::ToHostPath(to);
    int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return false;
    struct stat st;
    if (::fstat(in, &st) != 0 || S_ISDIR(st.st_mode)) return ::close(in), false;
    auto existing = AttributesOf(target);
    if (existing &&
        (failIfExists || existing->readOnly || existing->folder || Held().IsHeld(target))) {
      return ::close(in), false;
    }
    int out = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (out < 0) return ::close(in), false;
    HostFile reader(in), writer(out);
    std::string chunk(kCopyChunk, '\0');
    size_t got = 0;
    uint64_t copied = 0, length = static_cast<uint64_t>(st.st_size);
    bool ok = true;
    while ((ok = reader.Read(chunk.data(), chunk.size(), &got)) && got > 0) {
      if (!(ok = writer.Write(chunk.data(), got))) break;
      copied += got;
      if (progress && !progress(copied, length)) {
        errno = ECANCELED;
        ok = false;
        break;
      }
    }
    ok = writer.Close() && ok;
    // Like Windows, the copy keeps the source's read-only attribute.
    if (ok) ok = ::chmod(target.c_str(), st.st_mode & 07777) == 0;
    if (!ok) ::unlink(target.c_str());
    return ok;
  }

  bool RenameFile(const std::string& from, const std::string& to) override {
    std::string source = host::ToHostPath(from), target = host::ToHostPath(to);
    if (AttributesOf(target)) return false;  // MoveFile does not replace
    if (Held().IsHeld(source)) return false;
    return ::rename(source.c_str(), target.c_str()) == 0;
  }

  bool RenameReplacing(const std::string& from, const std::string& to) override {
    std::string source = host::ToHostPath(from), target = host::ToHostPath(to);
    // Like MoveFileEx, which replaces neither a folder nor a read-only or held file.
    auto existing = AttributesOf(target);
    if (existing && (existing->folder || existing->readOnly || Held().IsHeld(target))) {
      return false;
    }
    if (Held().IsHeld(source)) return false;
    if (::rename(source.c_str(), target.c_str()) != 0) return false;
    // Once renamed, the caller must hear so whatever the sync says: it would take the old file
    // for still being in place.
    SyncFolderOf(target);
    return true;
  }

  std::optional<FileAttributes> GetAttributes(const std::string& path) override {
    return AttributesOf(host::ToHostPath(path));
  }

  std::optional<uint64_t> FileLength(const std::string& path) override {
    struct stat st;
    if (::stat(host::ToHostPath(path).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
      return std::nullopt;
    }
    return static_cast<uint64_t>(st.st_size);
  }

  bool MakeOrdinary(const std::string& path) override {
    std::string hostPath = host::ToHostPath(path);
    struct stat st;
    if (::lstat(hostPath.c_str(), &st) != 0) return false;
    if (S_ISLNK(st.st_mode)) return true;  // chmod would reach the link's target
    return ::chmod(hostPath.c_str(), (st.st_mode & 07777) | S_IWUSR) == 0;
  }

  std::unique_ptr<MappedFile> MapFileReadOnly(const std::string& path) override {
    std::string hostPath = host::ToHostPath(path);
    if (Held().IsHeldForWriting(hostPath)) return nullptr;
    int fd = ::open(hostPath.c_str(), O_RDONLY | O_CLOEXEC);
    return fd < 0 ? nullptr : MapOpenFile(fd, false, std::nullopt);
  }

  std::unique_ptr<MappedFile> MapNewFile(const std::string& path, uint64_t size) override {
    std::string hostPath = host::ToHostPath(path);
    if (Held().IsHeld(hostPath)) return nullptr;
    int fd = ::open(hostPath.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    return fd < 0 ? nullptr : MapOpenFile(fd, true, size);
  }

  std::unique_ptr<Heap> CreateHeap() override { return std::make_unique<MallocHeap>(); }

  bool MakeFolder(const std::string& path) override {
    return ::mkdir(host::ToHostPath(path).c_str(), 0777) == 0;
  }

  bool RemoveFolder(const std::string& path) override {
    std::string hostPath = host::ToHostPath(path);
    while (hostPath.size() > 1 && hostPath.back() == '/') hostPath.pop_back();
    auto attributes = AttributesOf(hostPath);
    if (!attributes || !attributes->folder) return false;
    // Removing a link to a folder removes the link, as RemoveDirectory does with a junction.
    if (attributes->link) return ::unlink(hostPath.c_str()) == 0;
    return ::rmdir(hostPath.c_str()) == 0;
  }

  std::optional<std::vector<DirEntry>> ListEntries(const std::string& pattern) override {
    std::string folder, last;
    SplitLast(host::ToHostPath(pattern), &folder, &last);
    std::vector<DirEntry> entries;
    DirEntry entry;
    if (!HasWildcard(last)) {
      auto attributes = last.empty() ? std::nullopt : AttributesOf(folder + "/" + last, &entry);
      if (!attributes) return std::nullopt;
      entry.name = last;
      entry.attributes = *attributes;
      entries.push_back(entry);
      return entries;
    }
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) return std::nullopt;
    // The end of the listing and an error both end the loop; only errno tells them apart. A
    // listing cut short is no listing: a caller would take the missing names for free ones.
    errno = 0;
    while (const dirent* d = ::readdir(dir)) {
      std::string name = d->d_name;
      if (MatchesPattern(last, name)) {
        if (auto attributes = AttributesOf(folder + "/" + name, &entry)) {
          entry.name = name;
          entry.attributes = *attributes;
          entries.push_back(entry);
        }
      }
      errno = 0;
    }
    int error = errno;
    ::closedir(dir);
    if (error != 0 || entries.empty()) return std::nullopt;
    return entries;
  }

  // In Windows form (\work\build\prog), which ToHostPath maps back to the same file.
  std::string ModulePath() override {
    char buffer[PATH_MAX];
    ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    std::string path = n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string();
    for (char& c : path) {
      if (c == '/') c = '\\';
    }
    return path;
  }

  // The stand-in's temporary folder is "C:\Temp\" under the root; made on first use, as the
  // Windows one always exists.
  std::string TempFolder() override {
    const std::string& root = host::Root();
    EnsureFolder(root);
    EnsureFolder(root + "/c");
    EnsureFolder(root + "/c/Temp");
    return "C:\\Temp\\";
  }

  std::optional<std::string> CreateTempFile(const std::string& folder,
                                            const std::string& prefix) override {
    static std::atomic<unsigned> counter{static_cast<unsigned>(::getpid())};
    std::string stem = prefix.substr(0, 3);
    for (int attempt = 0; attempt < 0x10000; ++attempt) {
      unsigned number = counter++ & 0xFFFF;
      if (number == 0) continue;  // GetTempFileNameA never uses 0
      char digits[8];
      std::snprintf(digits, sizeof digits, "%04X", number);
      std::string path = folder + stem + digits + ".tmp";
      int fd =
          ::open(host::ToHostPath(path).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      if (fd >= 0) {
        ::close(fd);
        return path;
      }
      if (errno != EEXIST) return std::nullopt;
    }
    return std::nullopt;
  }

  std::string LongPath(const std::string& path) override { return path; }  // no short names

  std::unique_ptr<NamedMutex> CreateNamedMutex(const std::string& name,
                                               bool* alreadyExisted) override {
    *alreadyExisted = false;
    std::string folder = host::Root() + "/mutexes";
    EnsureFolder(host::Root());
    EnsureFolder(folder);
    std::string path = folder + "/" + LockFileName(name);
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) return nullptr;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) *alreadyExisted = true;
    return std::make_unique<LockFileMutex>(fd);
  }

  bool IsWindowClassOpen(const std::string& className) override {
    return host::IsWindowClassDeclaredOpen(className);
  }

  std::string ReadProfileString(const std::string& section, const std::string& key,
                                const std::string& defaultValue, size_t bufferSize,
                                const std::string& path) override {
    return host::ReadProfileString(section, key, defaultValue, bufferSize, host::ToHostPath(path));
  }

  bool WriteProfileString(const std::string& section, const std::string& key,
                          const std::optional<std::string>& value,
                          const std::string& path) override {
    return host::WriteProfileString(section, key, value, host::ToHostPath(path));
  }

  bool IsLeadByte(unsigned char byte) override { return host::IsLeadByte932(byte); }

  std::string ToUpper(std::string_view text) override { return host::ToUpper932(text); }

  AttributeLookup LookUpAttributes(const std::string& path) override {
    std::string hostPath = host::ToHostPath(path);
    if (auto attributes = AttributesOf(hostPath)) return {attributes, false};
    if (errno != ENOENT) return {std::nullopt, false};
    // Windows says "file not found" only when the folder that should hold it exists.
    std::string folder, last;
    SplitLast(hostPath, &folder, &last);
    auto parent = AttributesOf(folder);
    return {std::nullopt, parent && parent->folder};
  }

  bool MakeFolderPath(const std::string& path) override { return MakeAllLevels(path); }

  std::optional<std::string> FullPathName(const std::string& path) override {
    return AbsolutePath(path);
  }

  // From errno; a file held by another "program" of the stand-in fails without one, as EBUSY.
  FailureReason LastFailureReason() override {
    switch (errno) {
      case ENOENT:
      case ENOTDIR:
      case ENXIO:
      case ENODEV:
        return FailureReason::kMissing;
      case ENOSPC:
      case EDQUOT:
        return FailureReason::kDiskFull;
      case EACCES:
      case EPERM:
      case EROFS:
        return FailureReason::kAccessDenied;
      case EBUSY:
      case ETXTBSY:
        return FailureReason::kInUse;
      case EIO:
        return FailureReason::kUnreadable;
      case ENAMETOOLONG:
        return FailureReason::kPathTooLong;
      default:
        return FailureReason::kOther;
    }
  }

  std::optional<uint64_t> FreeSpace(const std::string& folder) override {
    struct statvfs volume;
    if (::statvfs(host::ToHostPath(folder).c_str(), &volume) != 0) return std::nullopt;
    return static_cast<uint64_t>(volume.f_bavail) * volume.f_frsize;
  }

  std::optional<uint64_t> AllocationUnit(const std::string& folder) override {
    std::string hostFolder = host::ToHostPath(folder);
    struct statvfs volume;
    uint64_t block = ::statvfs(hostFolder.c_str(), &volume) == 0 ? volume.f_frsize : 0;
    uint64_t unit = std::max(block, OneByteFileAllocation(hostFolder));
    if (unit == 0) return std::nullopt;
    return unit;
  }

  // The stand-in's special folders always exist, as a Windows user's do: made on first use.
  std::optional<std::string> SpecialFolderPath(SpecialFolder which) override {
    std::string folder =
        which == SpecialFolder::kApplicationData ? kApplicationDataFolder : kDocumentsFolder;
    if (!MakeAllLevels(folder)) return std::nullopt;
    return folder;
  }

  // The host has no shell that opens documents; tests that open one say what happened.
  bool OpenDocument(const std::string&) override { return false; }

  std::optional<std::string> LoadStringResource(unsigned id) override {
    const auto& table = host::StringResources();
    auto it = table.find(id);
    if (it == table.end()) return std::nullopt;
    return ToCodePage(it->second);
  }

  // The REGEDIT4 file is read at every opening, so a test may change it between calls.
  std::unique_ptr<RegistryKey> OpenUserKey(const std::string& path) override {
    const std::string& file = host::RegistryFile();
    if (file.empty()) return nullptr;
    std::string text;
    if (auto opened = OpenFile(file, OpenMode::kRead)) {
      char chunk[4096];
      size_t got = 0;
      while (opened->Read(chunk, sizeof chunk, &got) && got > 0) text.append(chunk, got);
    }
    auto tree = std::make_shared<const host::RegistryTree>(host::ParseRegedit4(text));
    return host::OpenTreeKey(tree, path);
  }

  std::optional<FileIdentity> IdentityOf(const std::string& path) override {
    struct stat st;
    if (::stat(host::ToHostPath(path).c_str(), &st) != 0) return std::nullopt;
    return FileIdentity{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
  }

  std::optional<uint64_t> IndexOf(const std::string& path) override {
    struct stat st;
    if (::stat(host::ToHostPath(path).c_str(), &st) != 0) return std::nullopt;
    return static_cast<uint64_t>(st.st_ino);
  }
};

}  // namespace

Env& DefaultEnv() {
  static HostEnv env;
  return env;
}

}  // namespace platform
