// The encoding that the album file and the comment file share: little-endian 32-bit fields and
// single bytes, unaligned; string fields; the block marker; sized blocks. The writers put each
// field on the archive with its own Write; the readers' helpers never read past the bytes given.
#ifndef ALBUMSTORE_FORMAT_FIELDS_H_
#define ALBUMSTORE_FORMAT_FIELDS_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "albumstore/archive.h"
#include "albumstore/buff_arc.h"
#include "runtime/qv_string.h"

namespace QV {

// Opens and closes blocks of the destination's files: 99999998, bytes FE E0 F5 05.
inline constexpr uint32_t kBlockMarker = 99999998;

void WriteU32(ARCBase& archive, uint32_t value);
// count fields of u32 0, one Write each.
void WriteZeroU32s(ARCBase& archive, int count);
void WriteByte(ARCBase& archive, uint8_t value);
// A u32 byte count that includes the terminating zero, then the bytes with that zero. An absent
// string has count 0 and no bytes; the empty text has count 1 and one zero byte.
void WriteStringField(ARCBase& archive, const QV_String& text);
// A u32 byte count, then the bytes built in the memory archive.
void WriteSizedBlock(ARCBase& archive, const BuffArc& block);

// The u32 at offset; false when it does not lie wholly inside the bytes.
bool ReadU32At(std::string_view bytes, size_t offset, uint32_t& value);
// Empty when both are the same; else where they first differ, for a reader's reason.
std::string FirstDifference(std::string_view expected, std::string_view actual);

}  // namespace QV

#endif  // ALBUMSTORE_FORMAT_FIELDS_H_
