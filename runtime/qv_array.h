// QV::QV_Array: the converter's growable array. It grows linearly, by its growth step, never by
// doubling, and moves its elements bytewise when it grows. Element types must therefore be
// trivially relocatable: QV::QV_String, QV::QV_Array, integers and plain structs of them; never
// a standard string or container.
#ifndef RUNTIME_QV_ARRAY_H_
#define RUNTIME_QV_ARRAY_H_

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

namespace QV {

template <typename T>
class QV_Array {
 public:
  static constexpr int32_t kDefaultGrowBy = 16;

  QV_Array() = default;
  // Allocates the initial capacity at once; a negative growth step means the default.
  QV_Array(int32_t initialCapacity, int32_t growBy)
      : growBy_(growBy < 0 ? kDefaultGrowBy : growBy) {
    if (initialCapacity > 0) {
      items_ = Allocate(initialCapacity);
      capacity_ = initialCapacity;
    }
  }
  // A copy has exactly count elements of storage and the same growth step.
  QV_Array(const QV_Array& other) : growBy_(other.growBy_) { CopyFrom(other); }
  QV_Array& operator=(const QV_Array& other) {
    if (&other != this) {
      DestroyAll();
      growBy_ = other.growBy_;
      CopyFrom(other);
    }
    return *this;
  }
  ~QV_Array() { DestroyAll(); }

  // Makes room for n more elements: when it must grow, to count + n + growBy.
  void Reserve(int32_t n) {
    int64_t needed = int64_t{count_} + n;
    if (needed <= capacity_) return;
    int64_t grown = needed + growBy_;
    if (grown > std::numeric_limits<int32_t>::max()) throw std::bad_alloc();
    T* storage = Allocate(static_cast<int32_t>(grown));
    // Bytewise move: the elements hold no pointers into themselves.
    if (count_ > 0) std::memcpy(static_cast<void*>(storage), items_, sizeof(T) * count_);
    std::free(items_);
    items_ = storage;
    capacity_ = static_cast<int32_t>(grown);
  }

  void Add(const T& element) {
    // The element may live in this array: copy it before the storage can move.
    T copy(element);
    Reserve(1);
    std::memcpy(static_cast<void*>(items_ + count_), static_cast<const void*>(&copy), sizeof(T));
    new (static_cast<void*>(&copy)) T();  // its bytes now belong to the array
    ++count_;
  }

  // Frees the n elements from start and closes the gap. When start + n reaches or passes the
  // end, or n is negative, every element from start on is freed.
  void RemoveAt(int32_t start, int32_t n) {
    if (start < 0 || start >= count_) return;
    if (n < 0 || int64_t{start} + n >= count_) {
      for (int32_t i = start; i < count_; ++i) items_[i].~T();
      count_ = start;
      return;
    }
    for (int32_t i = start; i < start + n; ++i) items_[i].~T();
    std::memmove(static_cast<void*>(items_ + start), items_ + start + n,
                 sizeof(T) * (count_ - start - n));
    count_ -= n;
  }

  // Destroys every element; the storage stays.
  void Clear() {
    for (int32_t i = 0; i < count_; ++i) items_[i].~T();
    count_ = 0;
  }

  // Index of the first element equal to value, or -1.
  int32_t Find(const T& value) const {
    for (int32_t i = 0; i < count_; ++i) {
      if (items_[i] == value) return i;
    }
    return -1;
  }

  int32_t Count() const { return count_; }
  int32_t Capacity() const { return capacity_; }
  int32_t GrowBy() const { return growBy_; }
  T& operator[](int32_t i) { return items_[i]; }
  const T& operator[](int32_t i) const { return items_[i]; }
  T* begin() { return items_; }
  T* end() { return items_ + count_; }
  const T* begin() const { return items_; }
  const T* end() const { return items_ + count_; }

 private:
  static T* Allocate(int32_t n) {
    void* block = std::malloc(sizeof(T) * static_cast<size_t>(n));
    if (block == nullptr) throw std::bad_alloc();
    return static_cast<T*>(block);
  }

  void CopyFrom(const QV_Array& other) {
    items_ = nullptr;
    count_ = capacity_ = 0;
    if (other.count_ == 0) return;
    items_ = Allocate(other.count_);
    capacity_ = other.count_;
    for (; count_ < other.count_; ++count_) new (items_ + count_) T(other.items_[count_]);
  }

  void DestroyAll() {
    Clear();
    std::free(items_);
    items_ = nullptr;
    capacity_ = 0;
  }

  T* items_ = nullptr;
  int32_t count_ = 0;
  int32_t capacity_ = 0;
  int32_t growBy_ = kDefaultGrowBy;
};

}  // namespace QV

#endif  // RUNTIME_QV_ARRAY_H_
