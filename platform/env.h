// The operating-system seam: everything the subsystems ask of the operating system, in Windows
// terms. Paths are byte strings with backslashes and text is in the system code page (932).
//
// Each build has one default instance (real Win32 calls, or a POSIX stand-in on the host). Tests
// install a wrapper that passes most calls through and changes a few (a write that fails, a
// different program path) with ScopedEnv.
#ifndef PLATFORM_ENV_H_
#define PLATFORM_ENV_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The attributes of a file-system entry that the subsystems act on.
struct FileAttributes {
  bool folder = false;
  bool readOnly = false;
  bool offline = false;  // contents not on this machine (an offline or cloud placeholder)
  bool link = false;     // a symbolic link or junction: to be removed as itself, never followed
};

// What the file system knows a file or folder by, whatever path reaches it: its volume and its
// number there. Two paths that lead to one folder (a junction, a link, a mapped drive) give one
// identity, where their spellings differ.
struct FileIdentity {
  uint64_t volume = 0;
  uint64_t index = 0;
  bool operator==(const FileIdentity& other) const {
    return volume == other.volume && index == other.index;
  }
};

struct FileIdentityHash {
  size_t operator()(const FileIdentity& identity) const {
    return std::hash<uint64_t>()(identity.index * 31 + identity.volume);
  }
};

struct DirEntry {
  std::string name;  // the entry's name, not its path
  FileAttributes attributes;
  uint64_t size = 0;  // a file's length in bytes, as the listing gives it
  // When the file was last written, in the system's units (100 ns on Windows): only ever
  // compared with another time the listing gave.
  uint64_t lastWrite = 0;
};

// An open file. Close reports whether everything written reached the file; a file that is
// destroyed unclosed is closed and the result dropped.
class File {
 public:
  virtual ~File() = default;
  // Reads up to n bytes; false on an error. *got is 0 at the end of the file.
  virtual bool Read(void* buffer, size_t n, size_t* got) = 0;
  virtual bool Write(const void* buffer, size_t n) = 0;
  virtual bool Seek(int64_t offset) = 0;  // from the start of the file
  virtual std::optional<int64_t> Length() = 0;
  // Writes what was written so far through to the disk, so that it survives a power cut; false
  // when that fails.
  virtual bool Flush() = 0;
  virtual bool Close() = 0;
};

// A whole file mapped into memory. The file stays open, with reading shared only, until the
// mapping is destroyed, so other programs can read it but not change, rename or delete it
// meanwhile.
class MappedFile {
 public:
  virtual ~MappedFile() = default;
  virtual const unsigned char* data() const = 0;
  virtual unsigned char* writableData() = 0;  // null for a read-only mapping
  virtual uint64_t size() const = 0;
  // Writes the changed pages through to the disk, and the file's own data with them, so that
  // they survive a power cut; false when that fails.
  virtual bool Flush() = 0;
};

// A private heap for many small blocks that live as long as the objects of one subsystem.
class Heap {
 public:
  virtual ~Heap() = default;
  virtual void* Allocate(size_t bytes) = 0;  // null when memory is exhausted
  virtual void Free(void* block) = 0;
};

// A named, system-wide mutex opened by this process. Destroying it releases the mutex (when this
// process owns it) and closes the handle; the mutex exists as long as any process holds a handle.
class NamedMutex {
 public:
  virtual ~NamedMutex() = default;
};

// What a look-up of attributes found: the attributes, or why there are none.
struct AttributeLookup {
  std::optional<FileAttributes> attributes;
  // With no attributes: the file system said the entry does not exist. A missing parent folder,
  // a denied access or a bad name are other failures.
  bool notFound = false;
};

// Why a file operation failed, in the terms a user can act on.
enum class FailureReason {
  kOther,
  kMissing,  // no file or folder of that name, or its drive is not there
  kDiskFull,
  kAccessDenied,
  kInUse,       // another program holds the file
  kUnreadable,  // the medium or the file is damaged
  kPathTooLong,
};

// The user's folders that the shell knows by their role.
enum class SpecialFolder {
  kApplicationData,  // per-user, roaming application data
  kDocuments,        // the user's documents
};

// A registry value as stored: its type (the Windows REG_* number) and its bytes. A string value
// holds its text without the terminating NUL.
struct RegistryValue {
  uint32_t type = 0;
  std::string data;
};
inline constexpr uint32_t kRegistryString = 1;  // REG_SZ

// A registry key open for reading; closed when destroyed.
class RegistryKey {
 public:
  virtual ~RegistryKey() = default;
  // A key below this one (names separated by backslashes); none when it does not exist.
  virtual std::unique_ptr<RegistryKey> OpenSubKey(const std::string& path) = 0;
  // None when the value does not exist or cannot be read.
  virtual std::optional<RegistryValue> ReadValue(const std::string& name) = 0;
};

// Told how far a copy has come, now and then while it runs and once at its end: the bytes copied
// and the file's length. Answers true to go on; false cancels the copy, which then fails and
// leaves no file at its target.
using CopyProgress = std::function<bool(uint64_t copied, uint64_t length)>;

enum class OpenMode {
  kRead,       // existing file, read only
  kCreate,     // new or truncated file, write only
  kCreateNew,  // new file, write only; fails when the name is taken
  kReadWrite,  // existing file, read and write
};

class Env {
 public:
  virtual ~Env() = default;

  // The instance in use: the build's default unless a test has installed another.
  static Env& Current();

  // Files.
  virtual std::unique_ptr<File> OpenFile(const std::string& path, OpenMode mode) = 0;
  virtual bool RemoveFile(const std::string& path) = 0;
  // Copies bytes and attributes; with failIfExists an existing target makes the copy fail. With
  // progress, the copy tells it how far it has come and may be cancelled by it.
  virtual bool CopyFileTo(const std::string& from, const std::string& to, bool failIfExists,
                          const CopyProgress& progress = nullptr) = 0;
  virtual bool RenameFile(const std::string& from, const std::string& to) = 0;
  // Renames, replacing an existing file at to in the same step (never a folder or a read-only
  // file), so that no moment passes without a file of that name. The rename is on the disk when
  // this returns: after a power cut the name holds the old file or the new one, whole.
  virtual bool RenameReplacing(const std::string& from, const std::string& to) = 0;
  // Attributes of the entry itself (a link is not followed); none when it does not exist.
  virtual std::optional<FileAttributes> GetAttributes(const std::string& path) = 0;
  // Clears the read-only, hidden and system attributes: what the program copies is an ordinary
  // file that Explorer shows and the user may change, and what it removes can be removed. A
  // link is left alone.
  virtual bool MakeOrdinary(const std::string& path) = 0;
  // The length of a file in bytes, as its folder's entry gives it; none when it cannot be told.
  virtual std::optional<uint64_t> FileLength(const std::string& path) = 0;

  // Maps an existing file read-only; none when it cannot be opened or mapped (an empty file
  // cannot be mapped).
  virtual std::unique_ptr<MappedFile> MapFileReadOnly(const std::string& path) = 0;
  // Creates the file anew (an existing one is truncated), sizes it to exactly size bytes and
  // maps it for reading and writing; none when that fails.
  virtual std::unique_ptr<MappedFile> MapNewFile(const std::string& path, uint64_t size) = 0;
  virtual std::unique_ptr<Heap> CreateHeap() = 0;

  // Folders.
  virtual bool MakeFolder(const std::string& path) = 0;    // one level
  virtual bool RemoveFolder(const std::string& path) = 0;  // empty folder, or a link to one
  // The entries that match a wildcard pattern in its last component ('*' and '?', letters in
  // any case; "*.*" matches every name). Patterns whose last component has no wildcard name the
  // entry itself. "." and ".." are listed where the folder has them, as on Windows. None when
  // nothing matches or the folder cannot be searched.
  virtual std::optional<std::vector<DirEntry>> ListEntries(const std::string& pattern) = 0;

  // The full path of the running program file.
  virtual std::string ModulePath() = 0;
  // The folder for temporary files, with a trailing backslash.
  virtual std::string TempFolder() = 0;
  // Makes a new, empty file with a unique name in the folder (which ends with a backslash), named
  // as GetTempFileNameA names it: the prefix's first three characters, four hexadecimal digits
  // and ".tmp". None when no file can be made there.
  virtual std::optional<std::string> CreateTempFile(const std::string& folder,
                                                    const std::string& prefix) = 0;
  // The path with every component in its long form (no 8.3 short names); the path unchanged
  // when it cannot be resolved.
  virtual std::string LongPath(const std::string& path) = 0;

  // Other programs.
  // Creates the named mutex, owned by the caller, or opens it when it exists already; then
  // *alreadyExisted is true and the caller does not own it. None when it can be neither.
  virtual std::unique_ptr<NamedMutex> CreateNamedMutex(const std::string& name,
                                                       bool* alreadyExisted) = 0;
  // Whether a top-level window of the class is open, whatever its title.
  virtual bool IsWindowClassOpen(const std::string& className) = 0;

  // Profile (INI) files, with the semantics of GetPrivateProfileStringA: the value of the key,
  // or defaultValue when the file, section or key is missing, cut to bufferSize - 1 bytes
  // without splitting a double-byte character (so a cut value is bufferSize - 1 or
  // bufferSize - 2 bytes long).
  virtual std::string ReadProfileString(const std::string& section, const std::string& key,
                                        const std::string& defaultValue, size_t bufferSize,
                                        const std::string& path) = 0;
  // Writes the key, creating the file and the section as needed; no value deletes the key.
  virtual bool WriteProfileString(const std::string& section, const std::string& key,
                                  const std::optional<std::string>& value,
                                  const std::string& path) = 0;

  // Code page 932.
  virtual bool IsLeadByte(unsigned char byte) = 0;
  virtual std::string ToUpper(std::string_view text) = 0;  // steps over double-byte characters

  // Attributes, telling a missing entry from one that cannot be looked at.
  virtual AttributeLookup LookUpAttributes(const std::string& path) = 0;
  // Makes a folder with every missing level above it; true when the folder exists afterwards.
  virtual bool MakeFolderPath(const std::string& path) = 0;
  // The absolute form of a path, of any length, as the system forms it; none when it cannot be
  // formed.
  virtual std::optional<std::string> FullPathName(const std::string& path) = 0;
  // Why the calling thread's last failed file operation failed; asked right after it.
  virtual FailureReason LastFailureReason() = 0;
  // The bytes the user may still write to the volume that holds the folder (an existing one);
  // none when the system cannot tell.
  virtual std::optional<uint64_t> FreeSpace(const std::string& folder) = 0;
  // The least a file takes of the volume that holds the folder (an existing one), in bytes:
  // the volume's cluster, as its files show it; none when the system cannot tell. It may write
  // and delete a small file of its own in the folder to learn it.
  virtual std::optional<uint64_t> AllocationUnit(const std::string& folder) = 0;
  // The path of one of the user's special folders, without a trailing backslash; none when the
  // shell has no such folder.
  virtual std::optional<std::string> SpecialFolderPath(SpecialFolder which) = 0;
  // Opens a file in the program the user's shell opens it with (a text file in the user's text
  // viewer, or Notepad when the shell names none) and returns without waiting for it; false
  // when the shell could not.
  virtual bool OpenDocument(const std::string& path) = 0;
  // A string of the string table of the module that holds this code (so inside a DLL, the DLL's
  // own); none when the table has no string of that id.
  virtual std::optional<std::string> LoadStringResource(unsigned id) = 0;
  // A key below HKEY_CURRENT_USER, open for reading; none when it does not exist.
  virtual std::unique_ptr<RegistryKey> OpenUserKey(const std::string& path) = 0;
  // The identity of the file or folder the path leads to, links followed; none when it cannot
  // be opened to ask.
  virtual std::optional<FileIdentity> IdentityOf(const std::string& path) = 0;
  // The index of the file or folder the path leads to on its volume, without asking the volume
  // for its own identity; none when it cannot be opened to ask. A sub-folder that is no link is on
  // its parent's volume, so that its identity is the parent's volume with this index: a search of
  // thousands of folders need not ask each one's volume, a trip to the volume's driver under Wine.
  virtual std::optional<uint64_t> IndexOf(const std::string& path) = 0;
};

// Forwards every operation to another instance; tests derive from it and override a few.
class EnvWrapper : public Env {
 public:
  explicit EnvWrapper(Env& target) : target_(target) {}

  std::unique_ptr<File> OpenFile(const std::string& path, OpenMode mode) override {
    return target_.OpenFile(path, mode);
  }
  bool RemoveFile(const std::string& path) override { return target_.RemoveFile(path); }
  bool CopyFileTo(const std::string& from, const std::string& to, bool failIfExists,
                  const CopyProgress& progress) override {
    return target_.CopyFileTo(from, to, failIfExists, progress);
  }
  bool RenameFile(const std::string& from, const std::string& to) override {
    return target_.RenameFile(from, to);
  }
  bool RenameReplacing(const std::string& from, const std::string& to) override {
    return target_.RenameReplacing(from, to);
  }
  std::optional<FileAttributes> GetAttributes(const std::string& path) override {
    return target_.GetAttributes(path);
  }
  bool MakeOrdinary(const std::string& path) override { return target_.MakeOrdinary(path); }
  std::optional<uint64_t> FileLength(const std::string& path) override {
    return target_.FileLength(path);
  }
  std::unique_ptr<MappedFile> MapFileReadOnly(const std::string& path) override {
    return target_.MapFileReadOnly(path);
  }
  std::unique_ptr<MappedFile> MapNewFile(const std::string& path, uint64_t size) override {
    return target_.MapNewFile(path, size);
  }
  std::unique_ptr<Heap> CreateHeap() override { return target_.CreateHeap(); }
  bool MakeFolder(const std::string& path) override { return target_.MakeFolder(path); }
  bool RemoveFolder(const std::string& path) override { return target_.RemoveFolder(path); }
  std::optional<std::vector<DirEntry>> ListEntries(const std::string& pattern) override {
    return target_.ListEntries(pattern);
  }
  std::string ModulePath() override { return target_.ModulePath(); }
  std::string TempFolder() override { return target_.TempFolder(); }
  std::optional<std::string> CreateTempFile(const std::string& folder,
                                            const std::string& prefix) override {
    return target_.CreateTempFile(folder, prefix);
  }
  std::string LongPath(const std::string& path) override { return target_.LongPath(path); }
  std::unique_ptr<NamedMutex> CreateNamedMutex(const std::string& name,
                                               bool* alreadyExisted) override {
    return target_.CreateNamedMutex(name, alreadyExisted);
  }
  bool IsWindowClassOpen(const std::string& className) override {
    return target_.IsWindowClassOpen(className);
  }
  std::string ReadProfileString(const std::string& section, const std::string& key,
                                const std::string& defaultValue, size_t bufferSize,
                                const std::string& path) override {
    return target_.ReadProfileString(section, key, defaultValue, bufferSize, path);
  }
  bool WriteProfileString(const std::string& section, const std::string& key,
                          const std::optional<std::string>& value,
                          const std::string& path) override {
    return target_.WriteProfileString(section, key, value, path);
  }
  bool IsLeadByte(unsigned char byte) override { return target_.IsLeadByte(byte); }
  std::string ToUpper(std::string_view text) override { return target_.ToUpper(text); }
  AttributeLookup LookUpAttributes(const std::string& path) override {
    return target_.LookUpAttributes(path);
  }
  bool MakeFolderPath(const std::string& path) override { return target_.MakeFolderPath(path); }
  std::optional<std::string> FullPathName(const std::string& path) override {
    return target_.FullPathName(path);
  }
  FailureReason LastFailureReason() override { return target_.LastFailureReason(); }
  std::optional<uint64_t> FreeSpace(const std::string& folder) override {
    return target_.FreeSpace(folder);
  }
  std::optional<uint64_t> AllocationUnit(const std::string& folder) override {
    return target_.AllocationUnit(folder);
  }
  std::optional<std::string> SpecialFolderPath(SpecialFolder which) override {
    return target_.SpecialFolderPath(which);
  }
  bool OpenDocument(const std::string& path) override { return target_.OpenDocument(path); }
  std::optional<std::string> LoadStringResource(unsigned id) override {
    return target_.LoadStringResource(id);
  }
  std::unique_ptr<RegistryKey> OpenUserKey(const std::string& path) override {
    return target_.OpenUserKey(path);
  }
  std::optional<FileIdentity> IdentityOf(const std::string& path) override {
    return target_.IdentityOf(path);
  }
  std::optional<uint64_t> IndexOf(const std::string& path) override {
    return target_.IndexOf(path);
  }

 protected:
  Env& target() { return target_; }

 private:
  Env& target_;
};

// Installs an instance as Env::Current() for its lifetime.
class ScopedEnv {
 public:
  explicit ScopedEnv(Env& env);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  Env* previous_;
};

// Shorthand for the common case.
inline Env& env() { return Env::Current(); }

// Case-insensitive comparison in the code page: both texts upper-cased, then compared as bytes.
int CompareNoCase(std::string_view a, std::string_view b);

// The build's default instance.
Env& DefaultEnv();

}  // namespace platform

#endif  // PLATFORM_ENV_H_
