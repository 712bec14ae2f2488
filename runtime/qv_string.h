// QV::QV_String: the converter's owned byte string in the system code page. A string with no
// buffer is absent, which is a different value from the empty text "": a missing settings key
// reads as absent, a key with no value as empty.
//
// Construction, copies and assignment allocate exactly the bytes needed (capacity = size).
// Only appending keeps slack: a buffer that must grow gets room for the new size plus 256 bytes,
// and later appends fill that slack in place.
#ifndef RUNTIME_QV_STRING_H_
#define RUNTIME_QV_STRING_H_

#include <cstdint>

namespace QV {

class QV_String {
 public:
  // The slack an append leaves behind when it has to grow the buffer.
  static constexpr int32_t kAppendSlack = 256;

  QV_String() = default;                         // absent
  explicit QV_String(const char* text);          // absent when given no text
  QV_String(const char* bytes, int32_t length);  // exactly these bytes
  QV_String(const QV_String& other);
  QV_String& operator=(const QV_String& other);
  QV_String& operator=(const char* text);
  ~QV_String();

  void Assign(const char* text);
  void Assign(const QV_String& other);

  // Appending an absent string changes nothing; appending to an absent string copies the other.
  void Append(const QV_String& other);
  void Append(const char* text);
  void AppendChar(char byte);

  // a followed by b with exactly the bytes needed; absent only when both are absent.
  static QV_String Concat(const QV_String& a, const QV_String& b);

  // Absent equals only absent; texts compare without regard to ASCII letter case.
  bool EqualsNoCase(const QV_String& other) const;
  // Byte-for-byte equality; absent equals only absent.
  bool operator==(const QV_String& other) const;

  bool IsAbsent() const { return text_ == nullptr; }
  // The text, or none when absent.
  const char* Text() const { return text_; }
  // The text, or "" when absent, for callers that treat both alike.
  const char* TextOrEmpty() const { return text_ != nullptr ? text_ : ""; }
  int32_t Length() const { return size_ > 0 ? size_ - 1 : 0; }
  int32_t Size() const { return size_; }  // bytes in use with the terminator; 0 when absent
  int32_t Capacity() const { return capacity_; }

 private:
  void AssignBytes(const char* bytes, int32_t length);
  void AppendBytes(const char* bytes, int32_t length);
  void Free();

  char* text_ = nullptr;
  int32_t size_ = 0;
  int32_t capacity_ = 0;
};

}  // namespace QV

#endif  // RUNTIME_QV_STRING_H_
