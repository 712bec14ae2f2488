// The host stand-in for the system's profile functions: the file's bytes read whole, the rules
// of platform/profile_text.h applied to them, and a changed file replaced in one step.
#include "platform/host/profile_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <mutex>
#include <string_view>

#include "platform/host/host_paths.h"
#include "platform/profile_text.h"

namespace platform::host {
namespace {

constexpr size_t kReadChunk = 16 * 1024;

// The length of the character at text[i]: a lead byte takes its trail byte along.
size_t CharLength(std::string_view text, size_t i) {
  return IsLeadByte932(static_cast<unsigned char>(text[i])) && i + 1 < text.size() ? 2 : 1;
}

// bufferSize - 1 bytes leave room for the terminating NUL; a lead byte whose trail byte would
// not fit is dropped with it.
std::string CutToBuffer(std::string_view text, size_t bufferSize) {
  size_t room = bufferSize == 0 ? 0 : bufferSize - 1;
  size_t end = 0;
  while (end < text.size() && end + CharLength(text, end) <= room) end += CharLength(text, end);
  return std::string(text.substr(0, end));
}

// The bytes of a file; none, with errno set, when it cannot be read.
std::optional<std::string> ReadAll(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::string bytes;
  char chunk[kReadChunk];
  for (;;) {
    ssize_t got = ::read(fd, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      int error = errno;
      ::close(fd);
      if (got == 0) return bytes;
      errno = error;
      return std::nullopt;
    }
    bytes.append(chunk, static_cast<size_t>(got));
  }
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(written));
  }
  return true;
}

// Writes a new file beside the old one and renames it over, so that a failed write leaves the
// old file whole. The rename would replace a read-only file, which Windows refuses to write.
bool ReplaceFile(const std::string& path, std::string_view bytes) {
  struct stat old;
  bool exists = ::stat(path.c_str(), &old) == 0;
  if (exists && (old.st_mode & S_IWUSR) == 0) return false;
  static std::atomic<unsigned> counter{0};
  std::string temp = path + ".~" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  bool ok = WriteAll(fd, bytes) && (!exists || ::fchmod(fd, old.st_mode & 07777) == 0);
  ok = ::close(fd) == 0 && ok;
  if (ok && ::rename(temp.c_str(), path.c_str()) == 0) return true;
  ::unlink(temp.c_str());
  return false;
}

}  // namespace

std::string ReadProfileString(const std::string& section, const std::string& key,
                              const std::string& defaultValue, size_t bufferSize,
                              const std::string& hostPath) {
  // The system drops the default's trailing spaces, but no other blank.
  std::string_view result = defaultValue;
  result.remove_suffix(result.size() - (result.find_last_not_of(' ') + 1));
  if (std::optional<std::string> text = ReadAll(hostPath)) {
    ProfileText profile(std::move(*text));
    if (auto value = profile.Value(section, key)) return CutToBuffer(*value, bufferSize);
  }
  return CutToBuffer(result, bufferSize);
}

bool WriteProfileString(const std::string& section, const std::string& key,
                        const std::optional<std::string>& value, const std::string& hostPath) {
  // Windows serializes profile access within a process; two threads editing one file must not
  // lose each other's keys.
  static std::mutex mutex;
  std::lock_guard<std::mutex> lock(mutex);

  std::optional<std::string> text = ReadAll(hostPath);
  if (!text) {
    if (errno != ENOENT) return false;
    if (!value) return true;  // nothing to delete, and no file is made for it
    text.emplace();
  }
  ProfileText profile(std::move(*text));
  if (!profile.Set(section, key, value)) return true;  // the system leaves the file alone
  return ReplaceFile(hostPath, profile.bytes());
}

}  // namespace platform::host
