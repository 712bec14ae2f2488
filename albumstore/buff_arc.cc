#include "albumstore/buff_arc.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

namespace QV {

ExpandBuff::ExpandBuff(int32_t capacity, int32_t growBy) : growBy_(growBy) {
  if (capacity > 0) {
    data_ = std::make_unique<unsigned char[]>(capacity);
    capacity_ = capacity;
  }
}

std::string_view ExpandBuff::Bytes() const {
  return {reinterpret_cast<const char*>(data_.get()), static_cast<size_t>(size_)};
}

void ExpandBuff::EnsureCapacity(int64_t end) {
  if (end <= capacity_) return;
  int64_t grown = end + growBy_;
  // The block's size is a 32-bit count: a block that cannot be counted cannot be had.
  if (grown > std::numeric_limits<int32_t>::max()) throw std::bad_alloc();
  auto block = std::make_unique<unsigned char[]>(static_cast<size_t>(grown));
  if (size_ > 0) std::memcpy(block.get(), data_.get(), static_cast<size_t>(size_));
  data_ = std::move(block);
  capacity_ = static_cast<int32_t>(grown);
}

void BuffArc::ReadExact(void* buffer, int32_t n) {
  if (n < 0 || int64_t{position_} + n > size_) throw Err::kShortRead;
  if (n > 0) std::memcpy(buffer, data_.get() + position_, static_cast<size_t>(n));
  position_ += n;
}

void BuffArc::Write(const void* buffer, int32_t n) {
  if (n <= 0) return;
  int64_t end = int64_t{position_} + n;
  EnsureCapacity(end);
  std::memcpy(data_.get() + position_, buffer, static_cast<size_t>(n));
  position_ = static_cast<int32_t>(end);
  size_ = std::max(size_, position_);
}

bool BuffArc::SeekTo(int32_t offset) {
  // A negative position would make the next write land before the block.
  if (offset < 0) return false;
  position_ = offset;
  return true;
}

}  // namespace QV
