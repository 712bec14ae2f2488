// The photo-box database file (.xpb), as written by the engine:
//
//   header      64 bytes: magic (16), counts of properties, field definitions and record
//               slots (3 x 4, informational), 20 zero bytes, highest field id (at 48), 12 zero
//   data area   chunks "PROP", "ITEM", "RECS", "INDX", then 16 zero bytes
//   size area   size tables "ITEM", "RECS", "INDX", "PROP", then 16 zero bytes
//   directory   one 16-byte entry per chunk: tag, chunk offset, size-table offset, 0
//   trailer     directory entry count, then the tag "DYNA"
//
// Every integer is 32-bit little-endian; nothing is aligned. A chunk is its tag, a count and
// its items: entry blocks (key, length, value) for "ITEM" and "PROP"; for "RECS", per record
// slot a block count and that many blocks; for "INDX", index definitions. A size table repeats
// the tag and count and gives each block's full size, so that a reader can locate every value
// without touching it.
#ifndef PHOTOBOX_DB_XPB_FORMAT_H_
#define PHOTOBOX_DB_XPB_FORMAT_H_

#include <cstdint>

namespace photobox::xpb {

// A tag is four ASCII letters stored in letter order and compared as one little-endian word.
constexpr uint32_t Tag(const char (&letters)[5]) {
  return uint32_t(uint8_t(letters[0])) | uint32_t(uint8_t(letters[1])) << 8 |
         uint32_t(uint8_t(letters[2])) << 16 | uint32_t(uint8_t(letters[3])) << 24;
}

inline constexpr uint32_t kTagProperties = Tag("PROP");
inline constexpr uint32_t kTagFieldDefinitions = Tag("ITEM");
inline constexpr uint32_t kTagRecords = Tag("RECS");
inline constexpr uint32_t kTagIndexDefinitions = Tag("INDX");
inline constexpr uint32_t kTagTrailer = Tag("DYNA");

// "ZXF QRV LE0002", then 0x1A and 0x00.
inline constexpr unsigned char kMagic[16] = {'Z', 'X', 'F', ' ', 'Q', 'R', 'V',  ' ',
                                             'L', 'E', '0', '0', '0', '2', 0x1A, 0x00};
inline constexpr uint32_t kHeaderSize = 64;
inline constexpr uint32_t kHighestFieldIdOffset = 48;
// Shorter files are refused before anything but their length is looked at.
inline constexpr uint32_t kMinimumFileSize = 32;
inline constexpr uint32_t kTrailerSize = 8;
inline constexpr uint32_t kDirectoryEntrySize = 16;
inline constexpr uint32_t kAreaEndSize = 16;  // zero bytes after the data and size areas

// Letters that open the elements of an index definition.
inline constexpr char kFilterLetters[] = "AOXN";  // indexed by the filter operator
inline constexpr char kSecondaryComparatorLetter = 'S';
inline constexpr char kGroupKeyLetter = 'E';
inline constexpr char kSortComparatorLetter = 'F';
inline constexpr char kViewNameLetter = 'n';
inline constexpr char kDefinitionEndLetter = 'Z';
// A view name is read up to its NUL, but at most this many characters are kept.
inline constexpr int kMaxViewNameLength = 255;

}  // namespace photobox::xpb

#endif  // PHOTOBOX_DB_XPB_FORMAT_H_
