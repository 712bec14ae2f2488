// The engine's tables: arrays whose element count is stored in front of the first element, held
// through one pointer, so that a null table is an empty one and a record slot costs one word.
//
// ExactArray is reallocated at exactly the new size on every insertion or removal: most tables
// (a record's fields, definitions, properties) are small and rarely change, so memory wins.
// GrowableArray keeps spare capacity, growing to max(8, needed * 5 / 4), for the tables that
// grow often (record slots, the free-slot list, sorted lists).
//
// Elements are moved bytewise and never constructed or destroyed: they are pointers, integers,
// exact arrays or plain structs of them.
#ifndef PHOTOBOX_DB_COUNTED_ARRAY_H_
#define PHOTOBOX_DB_COUNTED_ARRAY_H_

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <type_traits>

namespace photobox {

namespace counted_array_detail {

inline void* AllocateOrThrow(size_t bytes) {
  void* block = std::malloc(bytes);
  if (block == nullptr) throw std::bad_alloc();
  return block;
}

inline int32_t CheckedCount(int64_t count) {
  if (count < 0 || count > std::numeric_limits<int32_t>::max()) throw std::bad_alloc();
  return static_cast<int32_t>(count);
}

}  // namespace counted_array_detail

// A handle: copies refer to the same table, and its owner frees it with Clear(). That lets a
// table be an element of another table, as a record's fields are an element of the slot table.
// A table may also be laid out in memory that its owner frees in bulk (InPlace); it is never
// freed on its own, and its first change moves it to a block of its own.
template <typename T>
class ExactArray {
  static_assert(std::is_trivially_copyable_v<T>);

 public:
  // The bytes a table of count elements takes in place.
  static size_t BytesFor(int32_t count) { return Block::kItemsOffset + sizeof(T) * size_t(count); }
  // A table of count zero-filled elements in the given memory (BytesFor(count) bytes).
  static ExactArray InPlace(void* memory, int32_t count) {
    auto* block = static_cast<Block*>(memory);
    block->count = count;
    block->inPlace = 1;
    std::memset(static_cast<void*>(block->items()), 0, sizeof(T) * size_t(count));
    ExactArray table;
    table.block_ = block;
    return table;
  }

  bool null() const { return block_ == nullptr; }
  int32_t count() const { return block_ == nullptr ? 0 : block_->count; }
  T* items() { return block_ == nullptr ? nullptr : block_->items(); }
  const T* items() const { return block_ == nullptr ? nullptr : block_->items(); }
  T& operator[](int32_t i) { return items()[i]; }
  const T& operator[](int32_t i) const { return items()[i]; }

  // Inserts n elements at position: copies of source, or zero bytes when source is null.
  void Insert(int32_t position, int32_t n, const T* source) {
    int32_t old = count();
    Block* grown = Block::Allocate(counted_array_detail::CheckedCount(int64_t{old} + n));
    T* to = grown->items();
    if (position > 0) std::memcpy(to, items(), sizeof(T) * position);
    if (source != nullptr) {
      std::memcpy(to + position, source, sizeof(T) * n);
    } else {
      std::memset(static_cast<void*>(to + position), 0, sizeof(T) * n);
    }
    if (old > position) {
      std::memcpy(to + position + n, items() + position, sizeof(T) * (old - position));
    }
    FreeBlock();
    block_ = grown;
  }
  void Append(const T& value) { Insert(count(), 1, &value); }

  // Removes n elements from position; the table becomes null when nothing is left.
  void Remove(int32_t position, int32_t n) {
    int32_t remaining = count() - n;
    if (remaining <= 0) {
      Clear();
      return;
    }
    Block* shrunk = Block::Allocate(remaining);
    T* to = shrunk->items();
    if (position > 0) std::memcpy(to, items(), sizeof(T) * position);
    std::memcpy(to + position, items() + position + n, sizeof(T) * (remaining - position));
    FreeBlock();
    block_ = shrunk;
  }

  void Clear() {
    FreeBlock();
    block_ = nullptr;
  }

 private:
  struct Block {
    int32_t count;
    int32_t inPlace;  // laid out by the owner: never freed on its own
    static constexpr size_t kItemsOffset = 2 * sizeof(int32_t) > alignof(T) ? 2 * sizeof(int32_t)
                                                                            : alignof(T);
    T* items() { return reinterpret_cast<T*>(reinterpret_cast<char*>(this) + kItemsOffset); }
    static Block* Allocate(int32_t count) {
      auto* block = static_cast<Block*>(counted_array_detail::AllocateOrThrow(BytesFor(count)));
      block->count = count;
      block->inPlace = 0;
      return block;
    }
  };

  void FreeBlock() {
    if (block_ != nullptr && block_->inPlace == 0) std::free(block_);
  }

  Block* block_ = nullptr;
};

template <typename T>
class GrowableArray {
  static_assert(std::is_trivially_copyable_v<T>);

 public:
  static constexpr int32_t kMinimumCapacity = 8;

  GrowableArray() = default;
  GrowableArray(const GrowableArray&) = delete;
  GrowableArray& operator=(const GrowableArray&) = delete;
  ~GrowableArray() { std::free(block_); }

  int32_t count() const { return block_ == nullptr ? 0 : block_->count; }
  int32_t capacity() const { return block_ == nullptr ? 0 : block_->capacity; }
  T* items() { return block_ == nullptr ? nullptr : block_->items(); }
  const T* items() const {
    return block_ == nullptr ? nullptr : const_cast<Block*>(block_)->items();
  }
  T& operator[](int32_t i) { return items()[i]; }
  const T& operator[](int32_t i) const { return items()[i]; }

  // Inserts n elements at position: copies of source, or zero bytes when source is null.
  void Insert(int32_t position, int32_t n, const T* source) {
    int32_t old = count();
    int32_t needed = counted_array_detail::CheckedCount(int64_t{old} + n);
    if (needed > capacity()) Grow(needed);
    T* at = items() + position;
    if (old > position) std::memmove(at + n, at, sizeof(T) * (old - position));
    if (source != nullptr) {
      std::memcpy(at, source, sizeof(T) * n);
    } else {
      std::memset(static_cast<void*>(at), 0, sizeof(T) * n);
    }
    block_->count = needed;
  }
  void Append(const T& value) { Insert(count(), 1, &value); }

  // Removes n elements from position, moving the tail down; the capacity stays.
  void Remove(int32_t position, int32_t n) {
    if (n <= 0) return;
    T* at = items() + position;
    std::memmove(at, at + n, sizeof(T) * (count() - position - n));
    block_->count -= n;
  }

  // Makes room for at least n elements, for loaders that know the count; growing as an
  // insertion does, so that reserving again and again stays linear.
  void Reserve(int32_t n) {
    if (n > capacity()) Grow(n);
  }

 private:
  struct Block {
    int32_t capacity;
    int32_t count;
    static constexpr size_t kItemsOffset = 2 * sizeof(int32_t) > alignof(T) ? 2 * sizeof(int32_t)
                                                                            : alignof(T);
    T* items() { return reinterpret_cast<T*>(reinterpret_cast<char*>(this) + kItemsOffset); }
  };

  void Grow(int32_t needed) {
    int64_t grown = int64_t{needed} * 5 / 4;
    if (grown < kMinimumCapacity) grown = kMinimumCapacity;
    if (grown > std::numeric_limits<int32_t>::max()) grown = needed;
    Resize(static_cast<int32_t>(grown));
  }

  void Resize(int32_t capacity) {
    auto* grown = static_cast<Block*>(
        counted_array_detail::AllocateOrThrow(Block::kItemsOffset + sizeof(T) * size_t(capacity)));
    grown->capacity = capacity;
    grown->count = count();
    if (grown->count > 0) std::memcpy(grown->items(), items(), sizeof(T) * grown->count);
    std::free(block_);
    block_ = grown;
  }

  Block* block_ = nullptr;
};

}  // namespace photobox

#endif  // PHOTOBOX_DB_COUNTED_ARRAY_H_
