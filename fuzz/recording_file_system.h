// A file system for fuzz targets that judges every operation that writes, creates, renames or
// deletes by the place Windows would resolve its path to (windows_path.h), and ends the run as a
// fault as soon as one aims anywhere but the folders and files the target allows. Every path is
// passed on in its resolved form, so that the host's files are found where Windows would find
// them (a trailing dot dropped, an escape that the rule reads read). What would reach past the
// host's own root for the process is refused without a fault: that is the host stand-in's
// limit, not the program's.
#ifndef FUZZ_RECORDING_FILE_SYSTEM_H_
#define FUZZ_RECORDING_FILE_SYSTEM_H_

#include <mutex>
#include <string>
#include <vector>

#include "fuzz/windows_path.h"
#include "platform/env.h"

namespace fuzzing {

class RecordingFileSystem : public platform::EnvWrapper {
 public:
  explicit RecordingFileSystem(platform::Env& target) : EnvWrapper(target) {}

  // A folder whose own place and everything below it may be written.
  void AllowFolder(const std::string& path);
  // One file (and its streams) that may be written.
  void AllowFile(const std::string& path);
  // A folder where temporary files may be made; each file made there may then be written.
  void AllowTemporaryFilesIn(const std::string& folder);

  std::unique_ptr<platform::File> OpenFile(const std::string& path,
                                           platform::OpenMode mode) override;
  bool RemoveFile(const std::string& path) override;
  bool CopyFileTo(const std::string& from, const std::string& to, bool failIfExists,
                  const platform::CopyProgress& progress) override;
  bool RenameFile(const std::string& from, const std::string& to) override;
  bool RenameReplacing(const std::string& from, const std::string& to) override;
  std::optional<platform::FileAttributes> GetAttributes(const std::string& path) override;
  bool MakeOrdinary(const std::string& path) override;
  std::unique_ptr<platform::MappedFile> MapFileReadOnly(const std::string& path) override;
  std::unique_ptr<platform::MappedFile> MapNewFile(const std::string& path, uint64_t size) override;
  bool MakeFolder(const std::string& path) override;
  bool RemoveFolder(const std::string& path) override;
  std::optional<std::string> CreateTempFile(const std::string& folder,
                                            const std::string& prefix) override;
  bool WriteProfileString(const std::string& section, const std::string& key,
                          const std::optional<std::string>& value,
                          const std::string& path) override;
  platform::AttributeLookup LookUpAttributes(const std::string& path) override;
  bool MakeFolderPath(const std::string& path) override;

 private:
  // Ends the run as a fault when the operation aims outside; answers the path to pass on, or
  // none when the host must not be asked.
  std::optional<std::string> Judge(const char* operation, const std::string& path);
  // The path to pass on for an operation that only reads.
  std::optional<std::string> Resolved(const std::string& path) const;

  std::mutex mutex_;  // the album worker runs on a thread of its own
  std::vector<WindowsPlace> folders_;
  std::vector<WindowsPlace> files_;
  std::vector<WindowsPlace> temporaryFolders_;
};

// The resolved place's path when the place lies inside the host's root for this process; none
// when the host would take it elsewhere (or Windows would not resolve it at all).
std::optional<std::string> HostSafePath(const std::string& path);

}  // namespace fuzzing

#endif  // FUZZ_RECORDING_FILE_SYSTEM_H_
