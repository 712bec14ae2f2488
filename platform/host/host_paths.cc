/*
 * Maps Windows paths into one process-wide root folder and upper-cases code page 932 text. The
 * root is chosen at first use, and ToHostPath reads it for each path with a drive letter, so paths
 * mapped before a SetRoot keep the old root. MakeFreshRoot only creates a folder; its result takes
 * effect once passed to SetRoot.
 */
#include "platform/host/host_paths.h"

#include <unistd.h>

#include <cctype>
#include <cstdlib>

namespace platform::host {
namespace {

std::string TemporaryBase() {
  const char* tmp = std::getenv("TMPDIR");
  return (tmp != nullptr && *tmp != '\0') ? tmp : "/tmp";
}

std::string& RootStorage() {
  // Initialized once, so later changes to the environment variable have no effect.
  static std::string root = [] {
    const char* chosen = std::getenv(kRootVariable);
    if (chosen != nullptr && *chosen != '\0') return std::string(chosen);
    return TemporaryBase() + "/qv-host-root-" + std::to_string(getuid());
  }();
  return root;
}

bool HasDriveLetter(const std::string& path) {
  return path.size() >= 2 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':';
}

}  // namespace

void SetRoot(const std::string& root) { RootStorage() = root; }

const std::string& Root() { return RootStorage(); }

std::string MakeFreshRoot() {
  std::string pattern = TemporaryBase() + "/qv-host-root-XXXXXX";
  // mkdtemp overwrites the X's in place, so pattern then holds the real name.
  if (::mkdtemp(pattern.data()) == nullptr) return {};
  return pattern;
}

namespace {

// The lower-case half of a double-byte letter pair, as the code of its upper-case partner;
// 0 when the character has no case.
unsigned UpperOfDoubleByte(unsigned code) {
  // For example, 0x8281 becomes 0x8260.
  if (code >= 0x8281 && code <= 0x829A) return code - 0x21;  // full-width a-z
  if (code >= 0x83BF && code <= 0x83D6) return code - 0x20;  // Greek
  if (code >= 0x8470 && code <= 0x847E) return code - 0x30;  // Cyrillic, first run
  // The upper-case run has no gap, hence one more to subtract: 0x8480 becomes 0x844F, right after
  // 0x844E.
  if (code >= 0x8480 && code <= 0x8491) return code - 0x31;  // Cyrillic, past the gap at 0x7F
  return 0;
}

}  // namespace

std::string ToUpper932(std::string_view text) {
  std::string out(text);
  for (size_t i = 0; i < out.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(out[i]);
    if (IsLeadByte932(c) && i + 1 < out.size()) {
      unsigned code = c * 256u + static_cast<unsigned char>(out[i + 1]);
      if (unsigned upper = UpperOfDoubleByte(code)) {
        out[i] = static_cast<char>(upper >> 8);
        out[i + 1] = static_cast<char>(upper & 0xFF);
      }
      // Skips the trail byte, which may look like an ASCII letter and must not be folded.
      ++i;
    } else if (c >= 'a' && c <= 'z') {
      out[i] = static_cast<char>(c - 'a' + 'A');
    }
  }
  return out;
}

std::string ToHostPath(const std::string& windowsPath) {
  std::string out;
  size_t i = 0;
  if (HasDriveLetter(windowsPath)) {
    out =
        Root() + "/" + static_cast<char>(std::tolower(static_cast<unsigned char>(windowsPath[0])));
    i = 2;
    // A bare "C:" gives "<root>/c/", the same as "C:\".
    if (i == windowsPath.size()) out += '/';
  }
  for (; i < windowsPath.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(windowsPath[i]);
    if (IsLeadByte932(c) && i + 1 < windowsPath.size()) {
      out += windowsPath[i];
      out += windowsPath[++i];
    } else {
      out += c == '\\' ? '/' : static_cast<char>(c);
    }
  }
  return out;
}

}  // namespace platform::host
