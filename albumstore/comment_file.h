// The comment file ".fzt" that the destination application reads for every commented picture.
// The comment is stored as n 16-bit units that are the code page 932 codes themselves, not
// UTF-16: a double-byte character is one unit, lead * 256 + trail, and any other byte a unit of
// its own value (so あ, bytes 82 A0, is the unit 0x82A0, written A0 82). With S = 2n + 12, the
// file has 164 + S = 176 + 2n bytes:
//
//   offset   size   contents
//   0        32     eight u32 0
//   32       4      u32 0
//   36       4      string field, absent
//   40       8      two u32 -1
//   48       8      two u32 0
//   56       8      block marker, u32 0
//   64       16     block marker, sized block of 8 bytes: u32 8, two u32 0
//   80       4      u32 -1
//   84       16     four u32 0
//   100      12     block marker, u32 0, u32 1
//   112      4      u32 1
//   116      4+S    sized block: u32 S, then the text block:
//                     u32 n, the n units, block marker, u32 0 (no terminating unit)
//   120+S    8      block marker, u32 0
//   128+S    16     block marker, sized block of 8 bytes: u32 8, two u32 0
//   144+S    20     five u32 0
#ifndef ALBUMSTORE_COMMENT_FILE_H_
#define ALBUMSTORE_COMMENT_FILE_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "albumstore/archive.h"
#include "runtime/qv_string.h"

namespace QV {

// The size of a comment file of no units.
inline constexpr int32_t kCommentFileFixedSize = 176;
// Where the text block's size and its unit count lie.
inline constexpr int32_t kCommentTextBlockSizeOffset = 116;
inline constexpr int32_t kCommentUnitCountOffset = 120;

// Writes the whole comment file. The comment is taken up to its terminating zero; a lead byte
// that ends it has no trail byte, is no character and is left out. A comment of more units than
// a file can count (about 2^30) is refused with Err::kTooLarge, as the reader refuses its file.
void WriteCommentFile(ARCBase& archive, const QV_String& comment);

// Checks that the bytes are a comment file as WriteCommentFile writes it and gives the comment
// in code page 932. False, with the reason, for any other length, a unit that is no character
// of the code page, or any fixed byte that differs.
bool ReadCommentFile(std::string_view bytes, QV_String& comment, std::string& reason);

}  // namespace QV

#endif  // ALBUMSTORE_COMMENT_FILE_H_
