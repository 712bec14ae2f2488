// Profile files as the system's own functions read them:
//
//   [Section]        a header: the text between '[' and the last ']' of the line
//   key = value      a key line, split at the first '='
//   key              a key with no value: it is found, and read as missing
//   ;text            not a comment: a key named ";text", so it never matches a real key
//
// Names and values lose the blanks around them. Lines end in CRLF, LF or a lone CR. The lines
// before the first header form a section with an empty name. Only the first section of a name is
// searched, and only the first key of a name in it. Names compare with ASCII letters folded and
// nothing else. A value inside a matching pair of double or single quotes loses them.
#include "platform/host/profile_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <mutex>
#include <string_view>
#include <vector>

#include "platform/host/host_paths.h"

namespace platform::host {
namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr size_t kReadChunk = 16 * 1024;

// The system trims these, which is more than spaces and tabs but not the ideographic space of
// code page 932. None of them can be a trail byte, so trimming needs no walk by characters.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\x1a'; }

std::string_view TrimEnd(std::string_view text) {
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  return TrimEnd(text);
}

// The length of the character at text[i]: a lead byte takes its trail byte along.
size_t CharLength(std::string_view text, size_t i) {
  return IsLeadByte932(static_cast<unsigned char>(text[i])) && i + 1 < text.size() ? 2 : 1;
}

char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// The system folds no double-byte letter, and a trail byte that looks like an ASCII letter is
// part of its character, so only single-byte letters fold.
bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size();) {
    size_t n = CharLength(a, i);
    if (n == 2 ? a.substr(i, 2) != b.substr(i, 2) : UpperAscii(a[i]) != UpperAscii(b[i])) {
      return false;
    }
    i += n;
  }
  return true;
}

std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + (text.compare(end, 2, kLineEnd) == 0 ? 2 : 1);
  }
  return lines;
}

struct Line {
  enum class Kind { kBlank, kSection, kKey };
  Kind kind = Kind::kBlank;
  std::string_view name;
  std::optional<std::string_view> value;  // none for a key line without '='
};

Line ParseLine(std::string_view text) {
  text = Trim(text);
  if (text.empty()) return {};
  if (text.front() == '[') {
    // ']' may be a trail byte, so look for the last one character by character.
    size_t close = std::string_view::npos;
    for (size_t i = 1; i < text.size(); i += CharLength(text, i)) {
      if (text[i] == ']') close = i;
    }
    if (close != std::string_view::npos) {
      return {Line::Kind::kSection, Trim(text.substr(1, close - 1)), std::nullopt};
    }
  }
  size_t equals = text.find('=');  // never a trail byte
  if (equals == std::string_view::npos) return {Line::Kind::kKey, text, std::nullopt};
  return {Line::Kind::kKey, TrimEnd(text.substr(0, equals)), Trim(text.substr(equals + 1))};
}

// Where a section and a key sit among the lines of a file.
struct Place {
  bool sectionFound = false;
  size_t sectionEnd = 0;  // the line after the section's last non-blank line: where a key goes
  std::optional<size_t> keyLine;
};

Place Find(const std::vector<std::string_view>& lines, std::string_view section,
           std::string_view key) {
  Place place;
  place.sectionFound = section.empty();  // the nameless section before the first header
  for (size_t i = 0; i < lines.size(); ++i) {
    Line line = ParseLine(lines[i]);
    if (line.kind == Line::Kind::kSection) {
      if (place.sectionFound) break;
      place.sectionFound = SameName(line.name, section);
      place.sectionEnd = i + 1;
    } else if (place.sectionFound && line.kind == Line::Kind::kKey) {
      if (SameName(line.name, key)) {
        place.keyLine = i;
        break;
      }
      place.sectionEnd = i + 1;
    }
  }
  return place;
}

// The callers receive C strings, so a NUL ends the value.
std::string_view Unquote(std::string_view value) {
  value = value.substr(0, value.find('\0'));
  bool quoted = value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
                value.back() == value.front();
  return quoted ? value.substr(1, value.size() - 2) : value;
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

void AppendLine(std::string& out, std::string_view line) {
  out.append(line);
  out.append(kLineEnd);
}

}  // namespace

std::string ReadProfileString(const std::string& section, const std::string& key,
                              const std::string& defaultValue, size_t bufferSize,
                              const std::string& hostPath) {
  // The system drops the default's trailing spaces, but no other blank.
  std::string_view result = defaultValue;
  result.remove_suffix(result.size() - (result.find_last_not_of(' ') + 1));
  std::optional<std::string> text = ReadAll(hostPath);
  if (text) {
    std::vector<std::string_view> lines = SplitLines(*text);
    Place place = Find(lines, Trim(section), Trim(key));
    if (place.keyLine) {
      if (auto value = ParseLine(lines[*place.keyLine]).value) result = Unquote(*value);
    }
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
  std::string_view sectionName = Trim(section);
  std::string_view keyName = Trim(key);
  std::vector<std::string_view> lines = SplitLines(*text);
  Place place = Find(lines, sectionName, keyName);
  if (!value && !place.keyLine) return true;

  // The edit replaces lines [from, to) with the added ones.
  size_t from = lines.size();
  size_t to = lines.size();
  std::vector<std::string> added;
  if (place.keyLine) {
    from = *place.keyLine;
    to = from + 1;
    // The key keeps the spelling it has in the file.
    if (value) added.push_back(std::string(ParseLine(lines[from]).name) + "=" + *value);
  } else {
    if (place.sectionFound) {
      from = to = place.sectionEnd;
    } else {
      added.push_back("[" + std::string(sectionName) + "]");
    }
    added.push_back(std::string(keyName) + "=" + *value);
  }

  std::string out;
  for (size_t i = 0; i < from; ++i) AppendLine(out, lines[i]);
  for (const std::string& line : added) AppendLine(out, line);
  for (size_t i = to; i < lines.size(); ++i) AppendLine(out, lines[i]);
  return ReplaceFile(hostPath, out);
}

}  // namespace platform::host
