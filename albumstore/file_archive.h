// QV::WARC, the archive over a file, and QV::TmpWArc, a file archive that owns its file.
//
// A QV::WARC is attached to a buffered QV::StoreArchive: its writes collect in that archive's
// buffer, so that a whole album or comment file, written field by field, reaches the file in one
// call rather than one call per field. Reads and seeks first send what is buffered. A failure of
// the file comes out as QV::FileException; a read that comes up short as QV::Err::kShortRead.
#ifndef ALBUMSTORE_FILE_ARCHIVE_H_
#define ALBUMSTORE_FILE_ARCHIVE_H_

#include <cstddef>
#include <cstdint>
#include <memory>

#include "albumstore/archive.h"
#include "albumstore/store_archive.h"
#include "platform/env.h"

namespace QV {

class WARC : public ARCBase {
 public:
  WARC() = default;
  WARC(const WARC&) = delete;
  WARC& operator=(const WARC&) = delete;

  // Remembers the archive and its file; what the archive holds is flushed first.
  void Attach(StoreArchive& archive);

  // One read of up to n bytes.
  void ReadAvailable(void* buffer, int32_t n, int32_t& count) override;
  void ReadExact(void* buffer, int32_t n) override;
  void Write(const void* buffer, int32_t n) override;
  bool IsSeekable() const override { return true; }
  int32_t GetPosition() override { return static_cast<int32_t>(position_); }
  bool SeekTo(int32_t offset) override;

 protected:
  // Forgets the archive and its file; later operations are a caller's error.
  void Detach();

 private:
  // The attached file; operating on an archive with none is a programming error.
  platform::File& AttachedFile();
  const std::string& FileName() const;

  StoreArchive* archive_ = nullptr;
  platform::File* file_ = nullptr;
  // The file has no way to tell its position, so the archive counts it, buffered bytes included.
  int64_t position_ = 0;
};

class TmpWArc : public WARC {
 public:
  static constexpr size_t kArchiveBufferSize = 4096;

  // Creates the file for writing only, truncating an existing one; throws FileException when
  // it cannot be created.
  explicit TmpWArc(const char* path);
  // Closes as Close does, but a failure is lost: callers that keep the file call Close first.
  ~TmpWArc() override;

  // Flushes the archive and closes the file; throws FileException when the bytes did not all
  // reach the file. Closing twice does nothing.
  void Close();

 private:
  // Declared before the archive, which refers to it, so that it is destroyed after it.
  std::unique_ptr<platform::File> ownedFile_;
  std::unique_ptr<StoreArchive> ownedArchive_;
};

}  // namespace QV

#endif  // ALBUMSTORE_FILE_ARCHIVE_H_
