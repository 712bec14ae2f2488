// The host build's stand-in for Windows: POSIX calls behind the seam, Windows paths mapped under
// a root folder (host_paths.h), profile files read and written by our own implementation.
#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <mutex>
#include <set>

#include "platform/env.h"
#include "platform/host/host_paths.h"
#include "platform/host/profile_file.h"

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
  // Held at all: nobody else may write, rename or delete the file.
  bool IsHeld(const std::string& hostPath) { return Holds(hostPath, false); }
  // Held by a writer: a reader that shares reading only cannot open it either.
  bool IsHeldForWriting(const std::string& hostPath) { return Holds(hostPath, true); }

 private:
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

std::optional<FileAttributes> AttributesOf(const std::string& hostPath) {
  struct stat st;
  if (::lstat(hostPath.c_str(), &st) != 0) return std::nullopt;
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

bool EnsureFolder(const std::string& hostPath) {
  return ::mkdir(hostPath.c_str(), 0777) == 0 || errno == EEXIST;
}

class HostEnv : public Env {
 public:
  std::unique_ptr<File> OpenFile(const std::string& path, OpenMode mode) override {
    int flags = mode == OpenMode::kRead     ? O_RDONLY
                : mode == OpenMode::kCreate ? O_WRONLY | O_CREAT | O_TRUNC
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

  bool CopyFileTo(const std::string& from, const std::string& to, bool failIfExists) override {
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
    bool ok = true;
    while ((ok = reader.Read(chunk.data(), chunk.size(), &got)) && got > 0) {
      if (!(ok = writer.Write(chunk.data(), got))) break;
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
    return ::rename(source.c_str(), target.c_str()) == 0;
  }

  std::optional<FileAttributes> GetAttributes(const std::string& path) override {
    return AttributesOf(host::ToHostPath(path));
  }

  bool MakeWritable(const std::string& path) override {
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
    if (!HasWildcard(last)) {
      auto attributes = last.empty() ? std::nullopt : AttributesOf(folder + "/" + last);
      if (!attributes) return std::nullopt;
      entries.push_back({last, *attributes});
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
        if (auto attributes = AttributesOf(folder + "/" + name)) {
          entries.push_back({name, *attributes});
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
};

}  // namespace

Env& DefaultEnv() {
  static HostEnv env;
  return env;
}

}  // namespace platform
