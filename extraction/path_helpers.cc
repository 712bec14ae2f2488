#include "extraction/path_helpers.h"

#include <cstring>

#include "platform/env.h"

namespace extraction {
namespace {

// The index of the last character's first byte, found by walking forward: going backwards a
// trail byte cannot be told from a single-byte character. npos for an empty path.
size_t LastCharacter(const std::string& path) {
  platform::Env& env = platform::env();
  size_t last = std::string::npos;
  for (size_t i = 0; i < path.size(); ++i) {
    last = i;
    if (env.IsLeadByte(static_cast<unsigned char>(path[i])) && i + 1 < path.size()) ++i;
  }
  return last;
}

// The length of the part up to and including the last separator; 0 when there is none.
size_t EndOfDirectory(const std::string& path) {
  platform::Env& env = platform::env();
  size_t end = 0;
  for (size_t i = 0; i < path.size(); ++i) {
    if (env.IsLeadByte(static_cast<unsigned char>(path[i])) && i + 1 < path.size()) {
      ++i;
    } else if (IsPathSeparator(path[i])) {
      end = i + 1;
    }
  }
  return end;
}

// Each run of separators made one backslash; only a path's first two stay two, as they mark a
// network path.
std::string WithSingleSeparators(const std::string& path) {
  platform::Env& env = platform::env();
  std::string out;
  bool afterSeparator = false;
  for (size_t i = 0; i < path.size(); ++i) {
    if (env.IsLeadByte(static_cast<unsigned char>(path[i])) && i + 1 < path.size()) {
      out += path[i];
      out += path[++i];
      afterSeparator = false;
      continue;
    }
    bool separator = path[i] == '\\' || path[i] == '/';
    if (separator && afterSeparator && i != 1) continue;
    out += separator ? '\\' : path[i];
    afterSeparator = separator;
  }
  return out;
}

}  // namespace

bool IsPathSeparator(char ch) { return ch == '\\' || ch == '/' || ch == ':'; }

bool HasTrailingSeparator(const std::string& path) {
  size_t last = LastCharacter(path);
  return last != std::string::npos && last + 1 == path.size() &&
         (path[last] == '\\' || path[last] == '/');
}

std::string FileNameOf(const std::string& path) { return path.substr(EndOfDirectory(path)); }

std::string DirectoryOf(const std::string& path) { return path.substr(0, EndOfDirectory(path)); }

void AppendSeparator(std::string& path) {
  if (!HasTrailingSeparator(path)) path += '\\';
}

bool AppendSeparator(char (&path)[kPathBufferSize]) {
  size_t length = strnlen(path, kPathBufferSize);
  if (length == kPathBufferSize) return false;  // not terminated: nothing to append to
  std::string text(path, length);
  if (HasTrailingSeparator(text)) return true;
  if (length + 2 > kPathBufferSize) return false;
  path[length] = '\\';
  path[length + 1] = '\0';
  return true;
}

PathKind GetPathKind(const std::string& path) {
  platform::AttributeLookup found = platform::env().LookUpAttributes(path);
  if (!found.attributes) return found.notFound ? PathKind::Missing : PathKind::Unreadable;
  if (found.attributes->folder) return PathKind::Folder;
  return found.attributes->offline ? PathKind::OfflineFile : PathKind::File;
}

std::string WithBackslashes(std::string path) {
  platform::Env& env = platform::env();
  for (size_t i = 0; i < path.size(); ++i) {
    if (env.IsLeadByte(static_cast<unsigned char>(path[i]))) {
      ++i;
    } else if (path[i] == '/') {
      path[i] = '\\';
    }
  }
  return path;
}

std::string FullPath(const std::string& path) {
  // The system keeps a doubled separator after a network path's server: the full form of one
  // folder must be one text, however its path was typed.
  return WithSingleSeparators(platform::env().FullPathName(path).value_or(path));
}

std::string FullFolderPath(std::string folder) {
  AppendSeparator(folder);
  return FullPath(folder);
}

}  // namespace extraction
