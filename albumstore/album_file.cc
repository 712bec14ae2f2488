// The album body (894 bytes, offsets from its start):
//
//   0     52    thirteen u32 0
//   52    1     byte 0
//   53    4     u32 0
//   57    3     three bytes 0
//   60    4     u32 0
//   64    4     string field, absent
//   68    4     u32 0
//   72    8     two string fields, absent
//   80    16    four u32 0
//   96    4     u32 0: an empty integer list's count ...
//   100   4     u32 16: ... and its growth step
//   104   406   sized block: u32 402, then the layout block
//   510   16    four u32 0
//   526   352   two tail records of 176 bytes
//   878   16    four u32 0
//
// Layout block (402): four layout groups of 90 bytes (u32 0, u32 64, u32 64, three layout
// entries), one layout entry, four u32 0. Layout entry (26): u32 0, u32 1, u32 64, u32 64,
// byte 0, byte 0, u32 0, u32 0.
//
// Tail record (176): nine u32 0, two flag blocks with flag 1, u32 1, an inner record of 92
// bytes (seven u32 0, three flag blocks with flag 0, u32 0), u32 0. Flag block (20): sixteen
// zero bytes, the flag byte, three zero bytes of padding.
#include "albumstore/album_file.h"

#include <cstdint>

#include "albumstore/buff_arc.h"
#include "albumstore/format_fields.h"

namespace QV {
namespace {

// The values the destination application writes for its default layout.
constexpr uint32_t kLayoutCellSize = 64;
constexpr uint32_t kLayoutEntryKind = 1;
constexpr uint32_t kIntegerListGrowBy = 16;
constexpr uint32_t kTailRecordKind = 1;
constexpr int kFlagBlockSize = 20;
constexpr int kFlagOffset = 16;
// The whole file must stay countable in 32 bits.
constexpr uint32_t kAlbumFileMaxTitleCount = INT32_MAX - kAlbumFileFixedSize;

void WriteFlagBlock(ARCBase& archive, bool flag) {
  unsigned char block[kFlagBlockSize] = {};
  block[kFlagOffset] = flag ? 1 : 0;
  archive.Write(block, kFlagBlockSize);
}

void WriteLayoutEntry(ARCBase& archive) {
  WriteU32(archive, 0);
  WriteU32(archive, kLayoutEntryKind);
  WriteU32(archive, kLayoutCellSize);
  WriteU32(archive, kLayoutCellSize);
  WriteByte(archive, 0);
  WriteByte(archive, 0);
  WriteZeroU32s(archive, 2);
}

void WriteLayoutGroup(ARCBase& archive) {
  WriteU32(archive, 0);
  WriteU32(archive, kLayoutCellSize);
  WriteU32(archive, kLayoutCellSize);
  for (int i = 0; i < 3; ++i) WriteLayoutEntry(archive);
}

void WriteLayoutBlock(ARCBase& archive) {
  for (int i = 0; i < 4; ++i) WriteLayoutGroup(archive);
  WriteLayoutEntry(archive);
  WriteZeroU32s(archive, 4);
}

void WriteInnerRecord(ARCBase& archive) {
  WriteZeroU32s(archive, 7);
  for (int i = 0; i < 3; ++i) WriteFlagBlock(archive, false);
  WriteU32(archive, 0);
}

void WriteTailRecord(ARCBase& archive) {
  WriteZeroU32s(archive, 9);
  WriteFlagBlock(archive, true);
  WriteFlagBlock(archive, true);
  WriteU32(archive, kTailRecordKind);
  WriteInnerRecord(archive);
  WriteU32(archive, 0);
}

void WriteAlbumBody(ARCBase& archive) {
  WriteZeroU32s(archive, 13);
  WriteByte(archive, 0);
  WriteU32(archive, 0);
  for (int i = 0; i < 3; ++i) WriteByte(archive, 0);
  WriteU32(archive, 0);
  WriteStringField(archive, QV_String());
  WriteU32(archive, 0);
  WriteStringField(archive, QV_String());
  WriteStringField(archive, QV_String());
  WriteZeroU32s(archive, 4);
  WriteU32(archive, 0);  // the integer list is empty, so no elements follow
  WriteU32(archive, kIntegerListGrowBy);
  BuffArc layout;
  WriteLayoutBlock(layout);
  WriteSizedBlock(archive, layout);
  WriteZeroU32s(archive, 4);
  WriteTailRecord(archive);
  WriteTailRecord(archive);
  WriteZeroU32s(archive, 4);
}

void WriteTitleRecord(ARCBase& archive, const QV_String& title) {
  WriteZeroU32s(archive, 7);
  WriteStringField(archive, title);
  WriteZeroU32s(archive, 4);
}

}  // namespace

bool WriteAlbumFile(ARCBase& archive, const QV_String& title) {
  WriteZeroU32s(archive, 10);
  WriteTitleRecord(archive, title);
  WriteZeroU32s(archive, 5);
  WriteAlbumBody(archive);
  WriteU32(archive, 0);
  return true;
}

bool ReadAlbumFile(std::string_view bytes, QV_String& title, std::string& reason) {
  title = QV_String();
  uint32_t count = 0;
  if (!ReadU32At(bytes, kAlbumTitleFieldOffset, count)) {
    reason = "too short for an album file: " + std::to_string(bytes.size()) + " bytes";
    return false;
  }
  if (count > kAlbumFileMaxTitleCount) {
    reason = "the title field counts " + std::to_string(count) + " bytes, more than a title has";
    return false;
  }
  uint64_t expectedSize = uint64_t{kAlbumFileFixedSize} + count;
  if (bytes.size() != expectedSize) {
    reason = "an album file whose title field counts " + std::to_string(count) + " bytes has " +
             std::to_string(expectedSize) + " bytes, this one " + std::to_string(bytes.size());
    return false;
  }
  std::string_view field = bytes.substr(kAlbumTitleFieldOffset + 4, count);
  if (count > 0 && field.back() != '\0') {
    reason = "the title is not ended by a zero byte";
    return false;
  }
  QV_String found =
      count == 0 ? QV_String() : QV_String(field.data(), static_cast<int32_t>(count - 1));
  // Every other byte is fixed: the file must be exactly what the writer makes of that title.
  BuffArc expected;
  WriteAlbumFile(expected, found);
  reason = FirstDifference(expected.Bytes(), bytes);
  if (!reason.empty()) return false;
  title = found;
  return true;
}

}  // namespace QV
