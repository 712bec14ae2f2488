/*
 * Passes file system calls on to the target environment, numbering the covered ones so that a test
 * can make one chosen operation fail. Each override asks Fails first, which counts, logs and
 * announces the operation, and a failed one returns its error value without the target being
 * called. Files opened through the counted path come back wrapped, so their later reads, writes
 * and closes draw numbers from the same sequence. The counters, the log and the name of the cut
 * file sit behind one mutex, while failAt, cutWriteAt and the hook are plain public fields set by
 * the test.
 */
#include "tests/support/counting_file_system.h"

namespace testing_support {
namespace {

using Op = CountingFileSystem::Op;

const char* NameOf(Op op) {
  switch (op) {
    case Op::kProfileRead:
      return "profile read";
    case Op::kMakeFolder:
      return "make folder";
    case Op::kCreate:
      return "create";
    case Op::kWrite:
      return "write";
    case Op::kFlush:
      return "flush";
    case Op::kClose:
      return "close";
    case Op::kCopy:
      return "copy";
    case Op::kProfileWrite:
      return "profile write";
    case Op::kOpen:
      return "open";
    case Op::kRead:
      return "read";
    case Op::kSeek:
      return "seek";
    case Op::kLength:
      return "length";
    case Op::kRemove:
      return "remove";
    case Op::kRename:
      return "rename";
    case Op::kAttributes:
      return "attributes";
    case Op::kMakeOrdinary:
      return "make ordinary";
    case Op::kMap:
      return "map";
    case Op::kRemoveFolder:
      return "remove folder";
    case Op::kList:
      return "list";
    case Op::kTempFile:
      return "temporary file";
    case Op::kMakeFolderPath:
      return "make folder path";
    case Op::kFullPath:
      return "full path";
  }
  // Reached only by a value outside the enumerators, since the switch has no default.
  return "?";
}

}  // namespace

// A file of the counting file system: its reads, writes and close are operations of their own.
class CountingFileSystem::CountedFile : public platform::File {
 public:
  // Holds a reference to the file system, which must therefore outlive every file it has wrapped.
  CountedFile(CountingFileSystem& fs, std::string path, std::unique_ptr<platform::File> file,
              bool writing)
      : fs_(fs), path_(std::move(path)), file_(std::move(file)), writing_(writing) {}

  bool Read(void* buffer, size_t n, size_t* got) override {
    if (fs_.Fails(Op::kRead, path_)) {
      *got = 0;
      return false;
    }
    return file_->Read(buffer, n, got);
  }
  bool Write(const void* buffer, size_t n) override {
    // A write refused here never reaches CutWrite, so writes_ leaves it out and cutWriteAt counts
    // only the writes that got past failAt.
    if (fs_.Fails(Op::kWrite, path_)) return false;
    if (std::optional<size_t> through = fs_.CutWrite(n, path_)) {
      // The disk fills up part way: what got through stays in the file.
      if (*through > 0) file_->Write(buffer, *through);
      return false;
    }
    return file_->Write(buffer, n);
  }
  bool Seek(int64_t offset) override { return !fs_.Fails(Op::kSeek, path_) && file_->Seek(offset); }
  bool Flush() override { return !fs_.Fails(Op::kFlush, path_) && file_->Flush(); }
  std::optional<int64_t> Length() override {
    if (fs_.Fails(Op::kLength, path_)) return std::nullopt;
    return file_->Length();
  }
  bool Close() override {
    // A repeated close draws no number and reports success, even when the first close was the one
    // made to fail.
    if (closed_) return true;
    closed_ = true;
    // A file that was only read is counted by the wider coverage alone.
    bool fails = (writing_ || fs_.Counts(Op::kOpen)) && fs_.Fails(Op::kClose, path_);
    return file_->Close() && !fails;  // closed either way, as a failing close does
  }

 private:
  CountingFileSystem& fs_;
  std::string path_;
  std::unique_ptr<platform::File> file_;
  bool writing_;
  bool closed_ = false;
};

// The scope is the last member declared, so the mutex, counters and log already exist when it
// receives this object, and it is destroyed before they are.
CountingFileSystem::CountingFileSystem(Coverage coverage)
    : EnvWrapper(platform::env()), coverage_(coverage), scope_(*this) {}

int CountingFileSystem::count() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return count_;
}

int CountingFileSystem::writes() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return writes_;
}

std::string CountingFileSystem::Describe(int operation) const {
  std::lock_guard<std::mutex> lock(mutex_);
  if (operation < 1 || operation > static_cast<int>(log_.size())) return "<none>";
  return log_[operation - 1];
}

// Relies on the order of the enumerators: everything up to kProfileWrite is making and filling.
// kClose comes before it and is counted under either coverage; kOpen comes just after it and needs
// kEveryOperation. A new enumerator must go on the right side of that line.
bool CountingFileSystem::Counts(Op op) const {
  return coverage_ == Coverage::kEveryOperation || op <= Op::kProfileWrite;
}

// Uncovered operations leave no trace: no number, no log entry, no hook call. Exactly one
// operation can match a fixed failAt, so with failAt 3 the third fails and the fourth goes through
// again.
bool CountingFileSystem::Fails(Op op, const std::string& path) {
  if (!Counts(op)) return false;
  int n;
  {
    // Number and log entry are taken under one lock, so that with two threads entry n - 1 still
    // describes operation n.
    std::lock_guard<std::mutex> lock(mutex_);
    n = ++count_;
    log_.push_back(std::string(NameOf(op)) + " " + path);
  }
  // Called after the lock is released, because the mutex is not recursive and a hook that asks for
  // count() or Describe() would otherwise deadlock. As failAt is compared afterwards, a hook can
  // still fail the current operation by setting failAt to its number.
  if (before) before(n, op, path);
  return n == failAt;
}

std::string CountingFileSystem::CutFile() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return cutFile_;
}

// Half the bytes get through, rounded down: 9 gives 4, and 1 gives 0, which is still a cut write
// and not an uncut one. The count starts at 1 after the increment, so a cutWriteAt of 0 never
// matches.
std::optional<size_t> CountingFileSystem::CutWrite(size_t n, const std::string& path) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (++writes_ != cutWriteAt) return std::nullopt;
  cutFile_ = path;
  return n / 2;
}

std::unique_ptr<platform::File> CountingFileSystem::OpenFile(const std::string& path,
                                                             platform::OpenMode mode) {
  bool creating = mode == platform::OpenMode::kCreate || mode == platform::OpenMode::kCreateNew;
  // Under the narrower coverage an existing file is handed out unwrapped, so even writes to it are
  // neither counted nor cut.
  if (!creating && !Counts(Op::kOpen)) return target().OpenFile(path, mode);
  if (Fails(creating ? Op::kCreate : Op::kOpen, path)) return nullptr;
  auto file = target().OpenFile(path, mode);
  // The number is already spent when the target itself cannot open the file.
  if (!file) return nullptr;
  return std::make_unique<CountedFile>(*this, path, std::move(file),
                                       mode != platform::OpenMode::kRead);
}

bool CountingFileSystem::RemoveFile(const std::string& path) {
  return !Fails(Op::kRemove, path) && target().RemoveFile(path);
}

bool CountingFileSystem::CopyFileTo(const std::string& from, const std::string& to,
                                    bool failIfExists, const platform::CopyProgress& progress) {
  // Logged under the destination, the file being made; the renames do the same.
  return !Fails(Op::kCopy, to) && target().CopyFileTo(from, to, failIfExists, progress);
}

bool CountingFileSystem::RenameFile(const std::string& from, const std::string& to) {
  return !Fails(Op::kRename, to) && target().RenameFile(from, to);
}

bool CountingFileSystem::RenameReplacing(const std::string& from, const std::string& to) {
  // Shares kRename with RenameFile, so the log does not tell the two apart.
  return !Fails(Op::kRename, to) && target().RenameReplacing(from, to);
}

std::optional<platform::FileAttributes> CountingFileSystem::GetAttributes(const std::string& path) {
  if (Fails(Op::kAttributes, path)) return std::nullopt;
  return target().GetAttributes(path);
}

bool CountingFileSystem::MakeOrdinary(const std::string& path) {
  return !Fails(Op::kMakeOrdinary, path) && target().MakeOrdinary(path);
}

std::unique_ptr<platform::MappedFile> CountingFileSystem::MapFileReadOnly(const std::string& path) {
  if (Fails(Op::kMap, path)) return nullptr;
  return target().MapFileReadOnly(path);
}

std::unique_ptr<platform::MappedFile> CountingFileSystem::MapNewFile(const std::string& path,
                                                                     uint64_t size) {
  // Only the mapping counts as an operation; the mapped file is returned unwrapped, so what is
  // done through it draws no numbers.
  if (Fails(Op::kMap, path)) return nullptr;
  return target().MapNewFile(path, size);
}

bool CountingFileSystem::MakeFolder(const std::string& path) {
  return !Fails(Op::kMakeFolder, path) && target().MakeFolder(path);
}

bool CountingFileSystem::RemoveFolder(const std::string& path) {
  return !Fails(Op::kRemoveFolder, path) && target().RemoveFolder(path);
}

std::optional<std::vector<platform::DirEntry>> CountingFileSystem::ListEntries(
    const std::string& pattern) {
  if (Fails(Op::kList, pattern)) return std::nullopt;
  return target().ListEntries(pattern);
}

std::optional<std::string> CountingFileSystem::CreateTempFile(const std::string& folder,
                                                              const std::string& prefix) {
  // Logged with the folder, as the file has no name until the target has created it.
  if (Fails(Op::kTempFile, folder)) return std::nullopt;
  return target().CreateTempFile(folder, prefix);
}

std::string CountingFileSystem::ReadProfileString(const std::string& section,
                                                  const std::string& key,
                                                  const std::string& defaultValue,
                                                  size_t bufferSize, const std::string& path) {
  // An unreadable file reads as a missing key: the system's reader cannot tell them apart.
  if (Fails(Op::kProfileRead, path)) return defaultValue;
  return target().ReadProfileString(section, key, defaultValue, bufferSize, path);
}

bool CountingFileSystem::WriteProfileString(const std::string& section, const std::string& key,
                                            const std::optional<std::string>& value,
                                            const std::string& path) {
  return !Fails(Op::kProfileWrite, path) && target().WriteProfileString(section, key, value, path);
}

platform::AttributeLookup CountingFileSystem::LookUpAttributes(const std::string& path) {
  if (Fails(Op::kAttributes, path)) return {};  // no attributes, and not for want of the file
  return target().LookUpAttributes(path);
}

bool CountingFileSystem::MakeFolderPath(const std::string& path) {
  // Has an operation of its own beyond kProfileWrite, so the narrower coverage lets it pass
  // uncounted, unlike MakeFolder.
  return !Fails(Op::kMakeFolderPath, path) && target().MakeFolderPath(path);
}

std::optional<std::string> CountingFileSystem::FullPathName(const std::string& path) {
  if (Fails(Op::kFullPath, path)) return std::nullopt;
  return target().FullPathName(path);
}

}  // namespace testing_support
