// QV::ARCBase: an abstract byte archive, the one interface through which the destination file
// formats are written, whether into memory (QV::BuffArc) or into a file (QV::WARC).
//
// Reads that come up short throw QV::Err; the file archives also let the file layer's own
// exceptions through (QV::FileException). Nothing here returns an error as a value, so that a
// format writer can emit field after field without checking each one.
#ifndef ALBUMSTORE_ARCHIVE_H_
#define ALBUMSTORE_ARCHIVE_H_

#include <cstdint>

namespace QV {

// Thrown by value when an archive cannot deliver the bytes asked for.
enum class Err : int32_t {
  kShortRead = 100005,  // a read got fewer bytes than asked
  kTooLarge = 100006,   // a value too large for its format: refused before anything is written
};

class ARCBase {
 public:
  // Skip reads into a scratch buffer of this size, one chunk per read.
  static constexpr int32_t kSkipChunk = 16384;

  virtual ~ARCBase() = default;

  // Reads up to n bytes and stores how many were read. An archive that cannot tell reads
  // exactly n.
  virtual void ReadAvailable(void* buffer, int32_t n, int32_t& count);
  // Reads exactly n bytes or throws Err::kShortRead.
  virtual void ReadExact(void* buffer, int32_t n) = 0;
  virtual void Write(const void* buffer, int32_t n) = 0;
  virtual bool IsSeekable() const { return false; }
  virtual int32_t GetPosition() { return 0; }
  // Moves to offset from the start; false, with nothing done, when the archive cannot seek.
  virtual bool SeekTo(int32_t /*offset*/) { return false; }

  // Consumes n bytes by reading them; n <= 0 does nothing.
  void Skip(int32_t n);
  // Little-endian integers, as every format of this system stores them.
  void Read8(uint8_t& value);
  void Read16(uint16_t& value);
  void Read32(uint32_t& value);
};

}  // namespace QV

#endif  // ALBUMSTORE_ARCHIVE_H_
