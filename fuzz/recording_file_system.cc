/*
 * Wraps a platform environment so that a fuzz run stops when a writing call aims at a place it was
 * not given. The Allow methods fill three lists first; a writing call then passes through Judge,
 * which compares places against them, while a reading call passes through Resolved, which does
 * not. Both end in HostSafePath, whose answer replaces the caller's path. Without an answer the
 * call reports failure and the target is not asked.
 */
#include "fuzz/recording_file_system.h"

#include <cstdio>
#include <filesystem>

#include "fuzz/fuzz_folder.h"
#include "platform/host/host_paths.h"

namespace fuzzing {
namespace {

// The host would resolve the host form of a path by its own rules: the place Windows finds must
// also be the place the host finds, inside the process's root.
bool InsideHostRoot(const std::string& windowsPath) {
  std::filesystem::path host =
      std::filesystem::path(platform::host::ToHostPath(windowsPath)).lexically_normal();
  std::filesystem::path root = std::filesystem::path(platform::host::Root()).lexically_normal();
  // Compares component by component, so a sibling that merely shares the root's spelling stays
  // out: for the root /tmp/r, /tmp/r/a is inside and /tmp/r2 is not.
  auto [rootEnd, hostAt] = std::mismatch(root.begin(), root.end(), host.begin(), host.end());
  // A root that ends in a separator iterates with an empty last component. /tmp/r/ against
  // /tmp/r/a stops at that component, which still counts as inside.
  return rootEnd == root.end() || (std::next(rootEnd) == root.end() && rootEnd->empty());
}

std::string AddSeparator(const std::string& folder) {
  return !folder.empty() && folder.back() == '\\' ? folder : folder + "\\";
}

}  // namespace

std::optional<std::string> HostSafePath(const std::string& path) {
  auto place = ResolveWindowsPath(path);
  if (!place) return std::nullopt;
  // A stream is a file of its own on the host: the path goes as it is.
  std::string resolved = place->stream ? path : place->Path();
  // The check runs on the same string that is returned: C:\a\..\b.\c is both tested and handed on
  // as C:\b\c.
  if (!InsideHostRoot(resolved)) return std::nullopt;
  return resolved;
}

void RecordingFileSystem::AllowFolder(const std::string& path) {
  std::lock_guard<std::mutex> lock(mutex_);
  // A path that resolves nowhere fixed adds nothing, so it permits no write.
  if (auto place = ResolveWindowsPath(path)) folders_.push_back(*place);
}

void RecordingFileSystem::AllowFile(const std::string& path) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (auto place = ResolveWindowsPath(path)) files_.push_back(*place);
}

void RecordingFileSystem::AllowTemporaryFilesIn(const std::string& folder) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (auto place = ResolveWindowsPath(folder)) temporaryFolders_.push_back(*place);
}

std::optional<std::string> RecordingFileSystem::Judge(const char* operation,
                                                      const std::string& path) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto place = ResolveWindowsPath(path);
  bool allowed = false;
  // Without a place nothing can match, so a relative path is a fault for a writing operation,
  // while a reading one is merely refused.
  if (place) {
    for (const WindowsPlace& folder : folders_) allowed = allowed || place->IsWithin(folder);
    for (const WindowsPlace& file : files_) allowed = allowed || place->IsFile(file);
  }
  if (!allowed) {
    std::fprintf(stderr, "%s aims outside the folders it may touch: %s (resolved: %s)\n", operation,
                 path.c_str(), place ? place->Path().c_str() : "nowhere fixed");
    Fail("an operation that writes aims outside");
  }
  return HostSafePath(path);
}

std::optional<std::string> RecordingFileSystem::Resolved(const std::string& path) const {
  return HostSafePath(path);
}

std::unique_ptr<platform::File> RecordingFileSystem::OpenFile(const std::string& path,
                                                              platform::OpenMode mode) {
  // Every mode other than kRead is judged as a write.
  auto passed = mode == platform::OpenMode::kRead ? Resolved(path) : Judge("open", path);
  return passed ? target().OpenFile(*passed, mode) : nullptr;
}

bool RecordingFileSystem::RemoveFile(const std::string& path) {
  auto passed = Judge("remove", path);
  return passed && target().RemoveFile(*passed);
}

bool RecordingFileSystem::CopyFileTo(const std::string& from, const std::string& to,
                                     bool failIfExists, const platform::CopyProgress& progress) {
  auto source = Resolved(from);
  // Judged even when the source was refused, so a forbidden destination is a fault whatever the
  // source is.
  auto passed = Judge("copy", to);
  return source && passed && target().CopyFileTo(*source, *passed, failIfExists, progress);
}

bool RecordingFileSystem::RenameFile(const std::string& from, const std::string& to) {
  // A rename takes the old name away, so the source needs permission as much as the destination
  // does, and both are judged before the target moves anything.
  auto source = Judge("rename", from);
  auto passed = Judge("rename", to);
  return source && passed && target().RenameFile(*source, *passed);
}

bool RecordingFileSystem::RenameReplacing(const std::string& from, const std::string& to) {
  auto source = Judge("rename", from);
  auto passed = Judge("rename", to);
  return source && passed && target().RenameReplacing(*source, *passed);
}

std::optional<platform::FileAttributes> RecordingFileSystem::GetAttributes(
    const std::string& path) {
  auto passed = Resolved(path);
  if (!passed) return std::nullopt;
  return target().GetAttributes(*passed);
}

bool RecordingFileSystem::MakeOrdinary(const std::string& path) {
  auto passed = Judge("make writable", path);
  return passed && target().MakeOrdinary(*passed);
}

std::unique_ptr<platform::MappedFile> RecordingFileSystem::MapFileReadOnly(
    const std::string& path) {
  auto passed = Resolved(path);
  return passed ? target().MapFileReadOnly(*passed) : nullptr;
}

std::unique_ptr<platform::MappedFile> RecordingFileSystem::MapNewFile(const std::string& path,
                                                                      uint64_t size) {
  auto passed = Judge("map a new file", path);
  return passed ? target().MapNewFile(*passed, size) : nullptr;
}

bool RecordingFileSystem::MakeFolder(const std::string& path) {
  auto passed = Judge("make a folder", path);
  return passed && target().MakeFolder(*passed);
}

bool RecordingFileSystem::RemoveFolder(const std::string& path) {
  auto passed = Judge("remove a folder", path);
  return passed && target().RemoveFolder(*passed);
}

std::optional<std::string> RecordingFileSystem::CreateTempFile(const std::string& folder,
                                                               const std::string& prefix) {
  // The new file's name is the system's: the folder is what the caller chooses.
  auto place = ResolveWindowsPath(folder);
  bool allowed = false;
  {
    // The lock must end with this block: AllowFile below takes the same mutex, which is not
    // recursive.
    std::lock_guard<std::mutex> lock(mutex_);
    // IsFile asks for equally many components, so allowing C:\tmp does not cover C:\tmp\sub.
    for (const WindowsPlace& temporary : temporaryFolders_) {
      allowed = allowed || (place && place->IsFile(temporary));
    }
  }
  if (!allowed) {
    std::fprintf(stderr, "a temporary file is made outside the folders for them: %s\n",
                 folder.c_str());
    Fail("a temporary file is made outside");
  }
  auto passed = HostSafePath(folder);
  if (!passed) return std::nullopt;
  auto made = target().CreateTempFile(AddSeparator(*passed), prefix);
  // Permits just the new file by the name the target gave it; other files in the folder stay
  // closed unless another entry allows them.
  if (made) AllowFile(*made);
  return made;
}

bool RecordingFileSystem::WriteProfileString(const std::string& section, const std::string& key,
                                             const std::optional<std::string>& value,
                                             const std::string& path) {
  // Only the profile's path is judged; section, key and value, even an absent one, go on
  // unchanged.
  auto passed = Judge("write a profile", path);
  return passed && target().WriteProfileString(section, key, value, *passed);
}

platform::AttributeLookup RecordingFileSystem::LookUpAttributes(const std::string& path) {
  auto passed = Resolved(path);
  if (!passed) return {std::nullopt, false};
  return target().LookUpAttributes(*passed);
}

bool RecordingFileSystem::MakeFolderPath(const std::string& path) {
  auto passed = Judge("make a folder path", path);
  return passed && target().MakeFolderPath(*passed);
}

}  // namespace fuzzing
