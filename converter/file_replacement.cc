#include "converter/file_replacement.h"

#include <memory>

#include "converter/run_record.h"
#include "platform/env.h"
#include "runtime/file_utils.h"
#include "runtime/text_functions.h"

namespace QV {
namespace {

// The temporary files that a replacement has made and not yet renamed or removed: a run that
// ends abruptly leaves them, and a later replacement removes them.
constexpr char kLeftoverRecord[] = "replacement.log";
// Names beside one file that may be taken before the replacement gives up.
constexpr int kNameTries = 100;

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

// Removes the temporary files that a run which ended abruptly recorded as its own. Only these
// may go: any other file of such a name may be the user's, or a second name of a file of the
// user's.
void RemoveLeftovers(const RunRecord& record) {
  platform::Env& env = platform::env();
  record.Edit([&](RunRecord::Lines& lines) {
    std::erase_if(lines, [&](const std::string& leftover) {
      if (!leftover.ends_with(kReplacementSuffix)) return true;  // no name a replacement gives
      env.RemoveFile(leftover);
      return !env.GetAttributes(leftover);
    });
  });
}

// The name of the nth try beside the file: "<file>.$$$", then "<file>.2.$$$", "<file>.3.$$$", ...
std::string TemporaryName(const char* path, int attempt) {
  std::string name = path;
  if (attempt > 1) name += "." + std::to_string(attempt);
  return name + kReplacementSuffix;
}

// Makes a new file beside the file, under the first of its temporary names that no entry has
// taken: a file of such a name is never opened, since it may be the user's or a second name of
// another file. The name is recorded before the file is made, so that a run that ends abruptly
// in between leaves the next run a name to remove, never a file it does not know of. None when
// every name is taken or no file can be made there.
std::unique_ptr<platform::File> CreateTemporary(const char* path, const RunRecord& leftovers,
                                                std::string* name) {
  platform::Env& env = platform::env();
  for (int attempt = 1; attempt <= kNameTries; ++attempt) {
    *name = TemporaryName(path, attempt);
    if (env.LookUpAttributes(*name).attributes) continue;  // taken: never touched
    leftovers.Edit([&](RunRecord::Lines& lines) { lines.push_back(*name); });
    if (auto file = env.OpenFile(*name, platform::OpenMode::kCreateNew)) return file;
    leftovers.Edit([&](RunRecord::Lines& lines) { std::erase(lines, *name); });
    if (!env.LookUpAttributes(*name).attributes) return nullptr;  // not taken: made nowhere
  }
  return nullptr;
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
  RunRecord leftovers(kLeftoverRecord);
  RemoveLeftovers(leftovers);
  std::string temporary;
  std::unique_ptr<platform::File> file = CreateTemporary(path, leftovers, &temporary);
  if (!file) return false;
  bool written = (bytes.empty() || file->Write(bytes.data(), bytes.size())) && file->Flush();
  written = file->Close() && written;
  bool replaced =
      written && Holds(temporary.c_str(), bytes) && env.RenameReplacing(temporary, path);
  if (!replaced) env.RemoveFile(temporary);
  // A file that could not be removed stays recorded, for the next replacement to remove.
  if (!env.GetAttributes(temporary)) {
    leftovers.Edit([&](RunRecord::Lines& lines) { std::erase(lines, temporary); });
  }
  return replaced;
}

}  // namespace QV
