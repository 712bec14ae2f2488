#include "converter/file_replacement.h"

#include "platform/env.h"
#include "runtime/file_utils.h"
#include "runtime/text_functions.h"

namespace QV {
namespace {

// Whether the file is surely not there: the file system says so, or a folder above it is
// missing (which the look-up of the file itself does not tell from a denied access).
bool SurelyMissing(const std::string& path) {
  platform::Env& env = platform::env();
  for (std::string at = path; !at.empty();) {
    platform::AttributeLookup found = env.LookUpAttributes(at);
    if (found.attributes) return false;
    if (found.notFound) return true;
    QV_String parent = StripTrailingChar(ParentPath(at.c_str()).TextOrEmpty(), '\\');
    if (parent.IsAbsent() || parent.Length() >= static_cast<int32_t>(at.size())) return false;
    at = parent.Text();
  }
  return false;
}

// Whether the file holds exactly the bytes: a write that the disk cut short without a word
// shows here at the latest.
bool Holds(const char* path, std::string_view bytes) {
  FileBuffer read;
  if (!ReadWholeFile(path, read)) return false;
  return std::string_view(read.data(), static_cast<size_t>(read.size() - 1)) == bytes;
}

}  // namespace

std::optional<std::string> ReadFileToReplace(const char* path) {
  if (SurelyMissing(path)) return std::string();
  FileBuffer bytes;
  if (!ReadWholeFile(path, bytes)) return std::nullopt;
  return std::string(bytes.data(), static_cast<size_t>(bytes.size() - 1));
}

bool ReplaceFileWhole(const char* path, std::string_view bytes) {
  platform::Env& env = platform::env();
  std::string temporary = std::string(path) + kReplacementSuffix;
  auto file = env.OpenFile(temporary, platform::OpenMode::kCreate);
  if (!file) return false;
  bool written = (bytes.empty() || file->Write(bytes.data(), bytes.size())) && file->Flush();
  written = file->Close() && written;
  if (written && Holds(temporary.c_str(), bytes) && env.RenameReplacing(temporary, path)) {
    return true;
  }
  env.RemoveFile(temporary);
  return false;
}

}  // namespace QV
