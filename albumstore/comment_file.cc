/*
 * Turns a code page 932 comment into a fixed-layout record and back. The writer counts the units,
 * converts them and emits the fields in order, building sized blocks in memory first. The reader
 * checks the unit count, then the file and block sizes that follow from it, decodes the units, and
 * has the writer rebuild the file for comparison. A changed fixed value is thus accepted by the
 * reader at once, but a field added before the text also moves the offsets it reads from.
 */
#include "albumstore/comment_file.h"

#include <cstdint>
#include <cstdio>
#include <vector>

#include "albumstore/buff_arc.h"
#include "albumstore/format_fields.h"
#include "platform/env.h"

namespace QV {
namespace {

// Fixed values of the destination's comment record.
constexpr uint32_t kNone = 0xFFFFFFFF;  // -1
constexpr uint32_t kTextBlockKind = 1;
constexpr uint32_t kTextBlockCount = 1;
constexpr int kEmptyBlockU32s = 2;
// The unit count, the block marker and the u32 0 around the units.
constexpr uint32_t kTextBlockOverhead = 12;
constexpr int32_t kFirstUnitOffset = kCommentUnitCountOffset + 4;
// The whole file must stay countable in 32 bits.
constexpr uint32_t kMaxUnits = (INT32_MAX - kCommentFileFixedSize) / 2;

bool IsLeadByte(unsigned char byte) { return platform::env().IsLeadByte(byte); }

// Walks the text by the same rules as ToCodeUnits but only counts, so that an oversized comment is
// refused before its units are allocated. The two loops must stay in step, or the limit would be
// checked against another count than the one written.
uint64_t CountCodeUnits(const char* text) {
  uint64_t count = 0;
  if (text == nullptr) return count;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p != 0; ++p) {
    if (!IsLeadByte(*p)) {
      ++count;
    } else if (p[1] != 0) {
      ++count;
      ++p;
    }
  }
  return count;
}

std::vector<uint16_t> ToCodeUnits(const char* text) {
  std::vector<uint16_t> units;
  if (text == nullptr) return units;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p != 0; ++p) {
    if (!IsLeadByte(*p)) {
      units.push_back(*p);
    } else if (p[1] != 0) {
      units.push_back(static_cast<uint16_t>(p[0] << 8 | p[1]));
      // Steps over the trail byte, which would otherwise become a unit of its own: bytes 41 82 A0
      // give 0x0041 and 0x82A0.
      ++p;
    }
  }
  return units;
}

// The marker, then a sized block of two u32 0, built apart like every sized block.
void WriteMarkedEmptyBlock(ARCBase& archive) {
  WriteU32(archive, kBlockMarker);
  BuffArc block;
  WriteZeroU32s(block, kEmptyBlockU32s);
  WriteSizedBlock(archive, block);
}

// Three units make 4 + 6 + 4 + 4 = 18 bytes, the 2n + 12 that the reader demands of the block
// size.
void WriteTextBlock(ARCBase& archive, const std::vector<uint16_t>& units) {
  WriteU32(archive, static_cast<uint32_t>(units.size()));
  std::vector<unsigned char> bytes;
  bytes.reserve(units.size() * 2);
  for (uint16_t unit : units) {
    bytes.push_back(static_cast<unsigned char>(unit));
    bytes.push_back(static_cast<unsigned char>(unit >> 8));
  }
  archive.Write(bytes.data(), static_cast<int32_t>(bytes.size()));
  WriteU32(archive, kBlockMarker);
  WriteU32(archive, 0);
}

std::string UnitReason(size_t index, uint16_t unit, const char* what) {
  char reason[96];
  std::snprintf(reason, sizeof reason, "unit %llu (0x%04X) %s",
                static_cast<unsigned long long>(index), unit, what);
  return reason;
}

// The code page bytes of the units, or false with the reason when a unit is no character.
bool FromCodeUnits(std::string_view unitBytes, std::string& text, std::string& reason) {
  for (size_t i = 0; i < unitBytes.size() / 2; ++i) {
    auto low = static_cast<unsigned char>(unitBytes[2 * i]);
    auto high = static_cast<unsigned char>(unitBytes[2 * i + 1]);
    auto unit = static_cast<uint16_t>(high << 8 | low);
    if (high == 0) {
      // When the writer walks the decoded text again, a zero would end it and a lone lead byte
      // would pair with the byte after it, so both are refused here by index.
      if (low == 0) return reason = UnitReason(i, unit, "is zero"), false;
      if (IsLeadByte(low)) return reason = UnitReason(i, unit, "is a lone lead byte"), false;
      text += static_cast<char>(low);
    } else {
      if (!IsLeadByte(high) || low == 0) {
        return reason = UnitReason(i, unit, "is not a double-byte character"), false;
      }
      text += static_cast<char>(high);
      text += static_cast<char>(low);
    }
  }
  return true;
}

}  // namespace

void WriteCommentFile(ARCBase& archive, const QV_String& comment) {
  // Counted before anything is built or written: a comment whose file could not be counted in
  // 32 bits would be written as a corrupt file.
  if (CountCodeUnits(comment.Text()) > kMaxUnits) throw Err::kTooLarge;
  std::vector<uint16_t> units = ToCodeUnits(comment.Text());
  WriteZeroU32s(archive, 8);
  WriteU32(archive, 0);
  WriteStringField(archive, QV_String());
  WriteU32(archive, kNone);
  WriteU32(archive, kNone);
  WriteZeroU32s(archive, 2);
  WriteU32(archive, kBlockMarker);
  WriteU32(archive, 0);
  WriteMarkedEmptyBlock(archive);
  WriteU32(archive, kNone);
  WriteZeroU32s(archive, 4);
  WriteU32(archive, kBlockMarker);
  WriteU32(archive, 0);
  WriteU32(archive, kTextBlockKind);
  WriteU32(archive, kTextBlockCount);
  BuffArc text;
  WriteTextBlock(text, units);
  WriteSizedBlock(archive, text);
  WriteU32(archive, kBlockMarker);
  WriteU32(archive, 0);
  WriteMarkedEmptyBlock(archive);
  WriteZeroU32s(archive, 5);
}

bool ReadCommentFile(std::string_view bytes, QV_String& comment, std::string& reason) {
  comment = QV_String();
  uint32_t n = 0;
  if (!ReadU32At(bytes, kCommentUnitCountOffset, n)) {
    reason = "too short for a comment file: " + std::to_string(bytes.size()) + " bytes";
    return false;
  }
  // At the limit of 1073741735 units the file has 2147483646 bytes, so the 32-bit casts below hold
  // and the rebuild cannot throw Err::kTooLarge.
  if (n > kMaxUnits) {
    reason = "the comment counts " + std::to_string(n) + " units, more than a file can hold";
    return false;
  }
  uint64_t expectedSize = uint64_t{kCommentFileFixedSize} + 2 * uint64_t{n};
  if (bytes.size() != expectedSize) {
    reason = "a comment file of " + std::to_string(n) + " units has " +
             std::to_string(expectedSize) + " bytes, this one " + std::to_string(bytes.size());
    return false;
  }
  uint32_t blockSize = 0;
  // The result needs no check: the file has at least 176 bytes by now, and this field ends at 120.
  ReadU32At(bytes, kCommentTextBlockSizeOffset, blockSize);
  if (uint64_t{blockSize} != 2 * uint64_t{n} + kTextBlockOverhead) {
    reason = "the text block counts " + std::to_string(blockSize) + " bytes for " +
             std::to_string(n) + " units";
    return false;
  }
  std::string text;
  // The units start at 124 and 52 fixed bytes follow them, so the size check has already ensured
  // that all 2n bytes are there.
  if (!FromCodeUnits(bytes.substr(kFirstUnitOffset, 2 * size_t{n}), text, reason)) return false;
  QV_String found(text.data(), static_cast<int32_t>(text.size()));
  // Every other byte is fixed: the file must be exactly what the writer makes of that text.
  BuffArc expected;
  WriteCommentFile(expected, found);
  reason = FirstDifference(expected.Bytes(), bytes);
  if (!reason.empty()) return false;
  // Assigned only after the full comparison, so every failure leaves the comment absent.
  comment = found;
  return true;
}

}  // namespace QV
