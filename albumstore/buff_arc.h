// QV::BuffArc: an archive in memory, over the growable byte block QV::ExpandBuff. The format
// writers build each sized block in one first, so that its byte count is known before the
// block goes to the file.
#ifndef ALBUMSTORE_BUFF_ARC_H_
#define ALBUMSTORE_BUFF_ARC_H_

#include <cstdint>
#include <memory>
#include <string_view>

#include "albumstore/archive.h"

namespace QV {

// A growable byte block. It grows linearly, by growBy bytes past what is needed, never by
// doubling; bytes never written read as zero.
class ExpandBuff {
 public:
  ExpandBuff(int32_t capacity, int32_t growBy);
  ExpandBuff(const ExpandBuff&) = delete;
  ExpandBuff& operator=(const ExpandBuff&) = delete;

  // The bytes written so far.
  std::string_view Bytes() const;
  int32_t Size() const { return size_; }  // the high-water mark of the writes
  int32_t Capacity() const { return capacity_; }
  int32_t GrowBy() const { return growBy_; }

 protected:
  // Makes room for the first `end` bytes: a block that is too small (equal is enough) is
  // replaced by one of end + growBy bytes that keeps the bytes written so far.
  void EnsureCapacity(int64_t end);

  std::unique_ptr<unsigned char[]> data_;
  int32_t size_ = 0;
  int32_t capacity_ = 0;
  int32_t growBy_ = 0;
};

class BuffArc : public ARCBase, public ExpandBuff {
 public:
  static constexpr int32_t kInitialCapacity = 65536;
  static constexpr int32_t kGrowBy = 65536;

  BuffArc() : ExpandBuff(kInitialCapacity, kGrowBy) {}

  // Reading past the bytes written throws Err::kShortRead.
  void ReadExact(void* buffer, int32_t n) override;
  void Write(const void* buffer, int32_t n) override;
  bool IsSeekable() const override { return true; }
  int32_t GetPosition() override { return position_; }
  // Any offset from 0 up; a write past the bytes written leaves zero bytes in the gap.
  bool SeekTo(int32_t offset) override;

 private:
  int32_t position_ = 0;
};

}  // namespace QV

#endif  // ALBUMSTORE_BUFF_ARC_H_
