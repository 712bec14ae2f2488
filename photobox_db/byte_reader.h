// The one place where the engine reads bytes that come from a photo-box file. Every read is
// checked against the end of the mapped bytes, in 64-bit arithmetic, and fails instead of
// running past it, so that no loader does its own arithmetic on raw pointers.
#ifndef PHOTOBOX_DB_BYTE_READER_H_
#define PHOTOBOX_DB_BYTE_READER_H_

#include <cstdint>
#include <cstring>

namespace photobox {

class ByteReader {
 public:
  ByteReader(const unsigned char* data, uint64_t size, uint64_t position = 0)
      : data_(data), size_(size), position_(position) {}

  uint64_t position() const { return position_; }
  uint64_t size() const { return size_; }
  uint64_t remaining() const { return position_ < size_ ? size_ - position_ : 0; }
  bool AtEnd() const { return position_ >= size_; }

  // Moves to an absolute offset; false when it lies beyond the end.
  bool Seek(uint64_t offset) {
    if (offset > size_) return false;
    position_ = offset;
    return true;
  }
  bool Skip(uint64_t n) {
    if (n > remaining()) return false;
    position_ += n;
    return true;
  }

  bool ReadU32(uint32_t* value) {
    if (remaining() < 4) return false;
    std::memcpy(value, data_ + position_, 4);
    position_ += 4;
    return true;
  }
  bool ReadI32(int32_t* value) {
    uint32_t word;
    if (!ReadU32(&word)) return false;
    *value = static_cast<int32_t>(word);
    return true;
  }
  bool ReadByte(unsigned char* value) {
    if (remaining() < 1) return false;
    *value = data_[position_++];
    return true;
  }
  // Hands out n bytes in place.
  bool ReadBytes(uint64_t n, const unsigned char** bytes) {
    if (n > remaining()) return false;
    *bytes = data_ + position_;
    position_ += n;
    return true;
  }
  bool CopyBytes(void* destination, uint64_t n) {
    const unsigned char* bytes;
    if (!ReadBytes(n, &bytes)) return false;
    if (n > 0) std::memcpy(destination, bytes, n);
    return true;
  }
  // The 32-bit word at an absolute offset, without moving.
  bool PeekU32At(uint64_t offset, uint32_t* value) const {
    if (offset > size_ || size_ - offset < 4) return false;
    std::memcpy(value, data_ + offset, 4);
    return true;
  }
  const unsigned char* At(uint64_t offset) const { return data_ + offset; }

 private:
  const unsigned char* data_;
  uint64_t size_;
  uint64_t position_;
};

}  // namespace photobox

#endif  // PHOTOBOX_DB_BYTE_READER_H_
