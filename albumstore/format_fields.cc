/*
 * Turns integers, strings and memory blocks into archive bytes, and checks bytes read back against
 * expected ones. The multi-byte writers build on WriteU32, which fixes the byte order by shifting,
 * whatever the machine's own order.
 */
#include "albumstore/format_fields.h"

#include <algorithm>
#include <cstdio>

namespace QV {

void WriteU32(ARCBase& archive, uint32_t value) {
  const unsigned char bytes[4] = {
      static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8),
      static_cast<unsigned char>(value >> 16), static_cast<unsigned char>(value >> 24)};
  archive.Write(bytes, 4);
}

void WriteZeroU32s(ARCBase& archive, int count) {
  for (int i = 0; i < count; ++i) WriteU32(archive, 0);
}

void WriteByte(ARCBase& archive, uint8_t value) { archive.Write(&value, 1); }

void WriteStringField(ARCBase& archive, const QV_String& text) {
  WriteU32(archive, static_cast<uint32_t>(text.Size()));
  if (!text.IsAbsent()) archive.Write(text.Text(), text.Size());
}

// The count goes ahead of the bytes, so the block must be complete in memory before this call.
void WriteSizedBlock(ARCBase& archive, const BuffArc& block) {
  std::string_view bytes = block.Bytes();
  WriteU32(archive, static_cast<uint32_t>(bytes.size()));
  archive.Write(bytes.data(), static_cast<int32_t>(bytes.size()));
}

bool ReadU32At(std::string_view bytes, size_t offset, uint32_t& value) {
  // Subtracting only after the first test keeps the unsigned difference from wrapping. Of 10
  // bytes, offset 6 is the last accepted; on false, value is left unchanged.
  if (offset > bytes.size() || bytes.size() - offset < 4) return false;
  auto byte = [&](size_t i) { return uint32_t{static_cast<unsigned char>(bytes[offset + i])}; };
  value = byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24;
  return true;
}

std::string FirstDifference(std::string_view expected, std::string_view actual) {
  auto [e, a] = std::mismatch(expected.begin(), expected.end(), actual.begin(), actual.end());
  if (e == expected.end() && a == actual.end()) return {};
  // One text is a prefix of the other, so no differing byte exists to show and the lengths are
  // reported instead.
  if (e == expected.end() || a == actual.end()) {
    return "the file has " + std::to_string(actual.size()) + " bytes, expected " +
           std::to_string(expected.size());
  }
  char reason[80];
  std::snprintf(reason, sizeof reason, "byte at offset %llu is 0x%02X, expected 0x%02X",
                static_cast<unsigned long long>(e - expected.begin()),
                static_cast<unsigned char>(*a), static_cast<unsigned char>(*e));
  return reason;
}

}  // namespace QV
