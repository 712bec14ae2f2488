// A file system that numbers the operations a run asks of it, calls a hook before each, and
// makes the one asked for fail: the fault tests walk a fault through every step of a run with
// it. A write can also be cut short, as on a full disk: part of the bytes reach the file, then
// the write fails.
#ifndef TESTS_SUPPORT_COUNTING_FILE_SYSTEM_H_
#define TESTS_SUPPORT_COUNTING_FILE_SYSTEM_H_

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/env.h"

namespace testing_support {

class CountingFileSystem : public platform::EnvWrapper {
 public:
  enum class Op {
    // Making and filling files and folders: the operations whose failure a writer sees.
    kProfileRead,
    kMakeFolder,
    kCreate,
    kWrite,
    kFlush,
    kClose,
    kCopy,
    kProfileWrite,
    // Everything else a run asks of the file system.
    kOpen,  // an existing file, to read or to change
    kRead,
    kSeek,
    kLength,
    kRemove,
    kRename,
    kAttributes,
    kMakeOrdinary,
    kMap,
    kRemoveFolder,
    kList,
    kTempFile,
    kMakeFolderPath,
    kFullPath,
  };

  enum class Coverage {
    // Only the making and filling operations. Clean-up (deleting, clearing read-only, listing)
    // and reading pass uncounted: a writer ignores their failures by design.
    kMakingAndFilling,
    kEveryOperation,
  };

  explicit CountingFileSystem(Coverage coverage = Coverage::kMakingAndFilling);

  int failAt = 0;      // the counted operation that fails, from 1; 0 fails none
  int cutWriteAt = 0;  // the write (counting writes only, from 1) that is cut short; 0 cuts none
  std::function<void(int operation, Op op, const std::string& path)> before;

  int count() const;
  int writes() const;
  // The operations counted so far, in order, with their paths: for naming a failing step.
  std::string Describe(int operation) const;
  // The file whose write was cut short; empty while none was.
  std::string CutFile() const;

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
  std::optional<std::vector<platform::DirEntry>> ListEntries(const std::string& pattern) override;
  std::optional<std::string> CreateTempFile(const std::string& folder,
                                            const std::string& prefix) override;
  std::string ReadProfileString(const std::string& section, const std::string& key,
                                const std::string& defaultValue, size_t bufferSize,
                                const std::string& path) override;
  bool WriteProfileString(const std::string& section, const std::string& key,
                          const std::optional<std::string>& value,
                          const std::string& path) override;
  platform::AttributeLookup LookUpAttributes(const std::string& path) override;
  bool MakeFolderPath(const std::string& path) override;
  std::optional<std::string> FullPathName(const std::string& path) override;

 private:
  class CountedFile;
  friend class CountedFile;

  bool Counts(Op op) const;
  // Counts the operation (when covered) and answers whether it is the one that fails.
  bool Fails(Op op, const std::string& path);
  // Counts a write; answers how many of its n bytes get through before it fails, or none when
  // it is not cut.
  std::optional<size_t> CutWrite(size_t n, const std::string& path);

  Coverage coverage_;
  mutable std::mutex mutex_;  // the worker and the window's thread both ask the file system
  int count_ = 0;
  int writes_ = 0;
  std::vector<std::string> log_;
  std::string cutFile_;
  platform::ScopedEnv scope_;
};

}  // namespace testing_support

#endif  // TESTS_SUPPORT_COUNTING_FILE_SYSTEM_H_
