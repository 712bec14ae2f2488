/*
 * Keeps each text in one zero-terminated malloc buffer. Construction and assignment with a text go
 * through AssignBytes, which allocates exactly; appending writes into spare capacity or moves to a
 * larger buffer. size_ counts the terminator and is 0 only while text_ is null, which keeps the
 * absent string apart from the empty text of size 1. New storage is obtained before the old is
 * freed or a member changes, so a failed allocation leaves the string as it was.
 */
#include "runtime/qv_string.h"

#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

#include "platform/env.h"

namespace QV {
namespace {

char* Allocate(int64_t bytes) {
  if (bytes > std::numeric_limits<int32_t>::max()) throw std::bad_alloc();
  void* block = std::malloc(static_cast<size_t>(bytes));
  if (block == nullptr) throw std::bad_alloc();
  return static_cast<char*>(block);
}

int32_t LengthOf(const char* text) {
  size_t length = std::strlen(text);
  // A length of exactly the int32_t maximum is refused too, as size_ must also count the
  // terminator.
  if (length >= static_cast<size_t>(std::numeric_limits<int32_t>::max())) throw std::bad_alloc();
  return static_cast<int32_t>(length);
}

char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

QV_String::QV_String(const char* text) {
  if (text != nullptr) AssignBytes(text, LengthOf(text));
}

QV_String::QV_String(const char* bytes, int32_t length) { AssignBytes(bytes, length); }

QV_String::QV_String(const QV_String& other) {
  if (!other.IsAbsent()) AssignBytes(other.text_, other.Length());
}

QV_String& QV_String::operator=(const QV_String& other) {
  Assign(other);
  return *this;
}

QV_String& QV_String::operator=(const char* text) {
  Assign(text);
  return *this;
}

QV_String::~QV_String() { Free(); }

void QV_String::Assign(const char* text) {
  if (text == nullptr) {
    Free();
  } else if (text != text_) {
    AssignBytes(text, LengthOf(text));
  }
}

void QV_String::Assign(const QV_String& other) {
  if (&other == this) return;
  if (other.IsAbsent()) {
    Free();
  } else {
    AssignBytes(other.text_, other.Length());
  }
}

void QV_String::Append(const QV_String& other) {
  if (!other.IsAbsent()) AppendBytes(other.text_, other.Length());
}

void QV_String::Append(const char* text) {
  if (text != nullptr) AppendBytes(text, LengthOf(text));
}

void QV_String::AppendChar(char byte) {
  // With a spare byte, the new one takes the terminator's place and a new terminator follows: for
  // "ab" at size 3, index 2 gets the byte, index 3 the zero, and size_ becomes 4.
  if (size_ < capacity_) {
    text_[size_ - 1] = byte;
    text_[size_++] = '\0';
    return;
  }
  // An absent string counts as size 0 here: its first byte gets a buffer of 256.
  int64_t newCapacity = int64_t{size_} + kAppendSlack;
  char* grown = Allocate(newCapacity);
  int32_t length = Length();
  if (length > 0) std::memcpy(grown, text_, length);
  grown[length] = byte;
  grown[length + 1] = '\0';
  std::free(text_);
  text_ = grown;
  size_ = length + 2;
  capacity_ = static_cast<int32_t>(newCapacity);
}

QV_String QV_String::Concat(const QV_String& a, const QV_String& b) {
  QV_String joined(a);
  joined.Append(b);
  return QV_String(joined);  // the copy drops the append's slack
}

bool QV_String::EqualsNoCase(const QV_String& other) const {
  if (IsAbsent() || other.IsAbsent()) return IsAbsent() && other.IsAbsent();
  // Folding never changes a length, so unequal sizes settle it, and the loop can index both texts
  // with one bound.
  if (size_ != other.size_) return false;
  // Only ASCII letters are folded. The trail byte of a double-byte character may look like a
  // letter (ア is 83 41, ヂ is 83 61), so walk by characters and compare those exactly.
  platform::Env& env = platform::env();
  for (int32_t i = 0; i < Length(); ++i) {
    // A lead byte with nothing after it is compared as a single byte.
    if (env.IsLeadByte(static_cast<unsigned char>(text_[i])) && i + 1 < Length()) {
      if (text_[i] != other.text_[i] || text_[i + 1] != other.text_[i + 1]) return false;
      ++i;
    } else if (AsciiUpper(text_[i]) != AsciiUpper(other.text_[i])) {
      return false;
    }
  }
  return true;
}

bool QV_String::operator==(const QV_String& other) const {
  if (IsAbsent() || other.IsAbsent()) return IsAbsent() && other.IsAbsent();
  // Sizes are compared first, so memcmp stays within both buffers.
  return size_ == other.size_ && std::memcmp(text_, other.text_, size_) == 0;
}

void QV_String::AssignBytes(const char* bytes, int32_t length) {
  // The source may lie inside the current buffer, so copy before freeing.
  char* copy = Allocate(int64_t{length} + 1);
  std::memcpy(copy, bytes, length);
  copy[length] = '\0';
  Free();
  text_ = copy;
  size_ = length + 1;
  capacity_ = size_;
}

void QV_String::AppendBytes(const char* bytes, int32_t length) {
  if (IsAbsent()) {
    AssignBytes(bytes, length);
    return;
  }
  // size_ already includes the terminator: "ab" plus "cde" needs 3 + 3 = 6 bytes, and if they do
  // not fit, the capacity becomes 262.
  int64_t newSize = int64_t{size_} + length;
  if (newSize > capacity_) {
    int64_t newCapacity = newSize + kAppendSlack;
    char* grown = Allocate(newCapacity);
    std::memcpy(grown, text_, Length());
    std::memcpy(grown + Length(), bytes, length);
    // Freed only after both copies, since bytes points into this very buffer when a string is
    // appended to itself.
    std::free(text_);
    text_ = grown;
    capacity_ = static_cast<int32_t>(newCapacity);
  } else {
    std::memmove(text_ + Length(), bytes, length);
  }
  // Set after the copying, because Length() above must still give the old length.
  size_ = static_cast<int32_t>(newSize);
  text_[size_ - 1] = '\0';
}

void QV_String::Free() {
  std::free(text_);
  text_ = nullptr;
  size_ = 0;
  capacity_ = 0;
}

}  // namespace QV
