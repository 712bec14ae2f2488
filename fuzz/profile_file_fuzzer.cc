// The host build's profile-file reader and writer over any file. The input is a buffer size
// byte, then section, key and value, each ended by a zero byte, then the file's bytes. A read
// must fit its buffer; a write must be read back as written and leave every other key as it
// was; a deletion likewise leaves the other keys.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_folder.h"
#include "platform/host/host_paths.h"
#include "platform/host/profile_file.h"

namespace {

using fuzzing::Check;
using platform::host::ReadProfileString;

constexpr size_t kWholeBuffer = 1 << 20;
constexpr size_t kMaxProbes = 16;
const std::string kDefault = "(default)";

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\x1a'; }

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

bool HasLineBreak(std::string_view text) { return text.find_first_of("\r\n") != text.npos; }

// Ends in the middle of a double-byte character, which would take the next byte of the line.
bool EndsInLeadByte(std::string_view text) {
  bool lead = false;
  for (unsigned char c : text) lead = !lead && platform::host::IsLeadByte932(c);
  return lead;
}

// Names that a file can hold as written; the tests of the reader cover the rest.
bool WritableSection(std::string_view s) { return !HasLineBreak(s) && !EndsInLeadByte(Trim(s)); }
bool WritableKey(std::string_view k) {
  k = Trim(k);
  return !k.empty() && k.front() != '[' && k.find('=') == k.npos && !HasLineBreak(k) &&
         !EndsInLeadByte(k);
}
// A value that reads back unchanged: no blanks to lose, no quotes to take away.
bool ExactValue(std::string_view v) {
  bool quoted = v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front();
  return !HasLineBreak(v) && Trim(v) == v && !quoted;
}

// Folds every byte's ASCII letters: coarser than the reader's rule, so a probe that might be
// the written key is never taken for another.
bool MaybeSameName(std::string_view a, std::string_view b) {
  a = Trim(a);
  b = Trim(b);
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if ((a[i] | 0x20) != (b[i] | 0x20)) return false;
  }
  return true;
}

struct Probe {
  std::string section, key, value;
};

// Section and key names taken from the file's own lines, roughly as a reader would see them.
std::vector<Probe> ProbesOf(std::string_view file) {
  std::vector<Probe> probes;
  std::string section;
  size_t start = 0;
  while (start < file.size() && probes.size() < kMaxProbes) {
    size_t end = file.find_first_of("\r\n", start);
    if (end == file.npos) end = file.size();
    std::string_view line = Trim(file.substr(start, end - start));
    size_t close = line.rfind(']');
    if (!line.empty() && line.front() == '[' && close != line.npos) {
      section = std::string(line.substr(1, close - 1));
    } else if (!line.empty()) {
      probes.push_back({section, std::string(line.substr(0, line.find('='))), ""});
    }
    start = end + 1;
  }
  return probes;
}

void ReadProbes(std::vector<Probe>& probes, const std::string& path) {
  for (Probe& p : probes)
    p.value = ReadProfileString(p.section, p.key, kDefault, kWholeBuffer, path);
}

void CheckProbes(const std::vector<Probe>& probes, const std::string& section,
                 const std::string& key, const std::string& path) {
  for (const Probe& p : probes) {
    if (MaybeSameName(p.section, section) && MaybeSameName(p.key, key)) continue;
    Check(ReadProfileString(p.section, p.key, kDefault, kWholeBuffer, path) == p.value,
          "a write changed another key");
  }
}

// A value cut to a buffer is a prefix of the whole value, fits the buffer with its NUL, and
// loses at most the one character that did not fit.
void CheckCut(const std::string& section, const std::string& key, size_t bufferSize,
              const std::string& path) {
  std::string whole = ReadProfileString(section, key, kDefault, kWholeBuffer, path);
  std::string cut = ReadProfileString(section, key, kDefault, bufferSize, path);
  Check(whole.compare(0, cut.size(), cut) == 0, "a cut value is not a prefix of the value");
  Check(bufferSize == 0 ? cut.empty() : cut.size() < bufferSize, "a value overflows its buffer");
  if (cut.size() < whole.size()) Check(cut.size() + 2 >= bufferSize, "a cut value lost too much");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  size_t bufferSize = data[0];
  std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::string parts[3];
  for (std::string& part : parts) {
    size_t end = rest.find('\0');
    if (end == rest.npos) return 0;
    part = std::string(rest.substr(0, end));
    rest.remove_prefix(end + 1);
  }
  const auto& [section, key, value] = parts;
  std::string path = platform::host::ToHostPath(fuzzing::FuzzPath("profile.ini"));
  fuzzing::WriteBytes(fuzzing::FuzzPath("profile.ini"), rest.data(), rest.size());

  CheckCut(section, key, bufferSize, path);
  std::vector<Probe> probes = ProbesOf(rest);
  ReadProbes(probes, path);

  Check(platform::host::WriteProfileString(section, key, value, path), "a write failed");
  if (WritableSection(section) && WritableKey(key)) {
    std::string read = ReadProfileString(section, key, kDefault, kWholeBuffer, path);
    if (ExactValue(value)) Check(read == value, "a written value reads back otherwise");
    CheckProbes(probes, section, key, path);
  }
  Check(platform::host::WriteProfileString(section, key, std::nullopt, path), "a deletion failed");
  if (WritableSection(section) && WritableKey(key)) CheckProbes(probes, section, key, path);
  return 0;
}
