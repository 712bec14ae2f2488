/*
 * Builds the counted read, the skip and the little-endian integers on ReadExact alone; when it
 * throws, count and the 16- and 32-bit values stay unassigned.
 */
#include "albumstore/archive.h"

#include <algorithm>
#include <memory>

namespace QV {

void ARCBase::ReadAvailable(void* buffer, int32_t n, int32_t& count) {
  ReadExact(buffer, n);
  count = n;
}

void ARCBase::Skip(int32_t n) {
  if (n <= 0) return;
  auto scratch = std::make_unique<unsigned char[]>(kSkipChunk);
  while (n > 0) {
    // Skipping 40000 bytes takes reads of 16384, 16384 and 7232, so the scratch buffer need not
    // grow with n.
    int32_t chunk = std::min(n, kSkipChunk);
    ReadExact(scratch.get(), chunk);
    n -= chunk;
  }
}

void ARCBase::Read8(uint8_t& value) { ReadExact(&value, 1); }

void ARCBase::Read16(uint16_t& value) {
  unsigned char bytes[2];
  ReadExact(bytes, 2);
  value = static_cast<uint16_t>(bytes[0] | bytes[1] << 8);
}

void ARCBase::Read32(uint32_t& value) {
  unsigned char bytes[4];
  ReadExact(bytes, 4);
  value = uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 |
          uint32_t{bytes[3]} << 24;
}

}  // namespace QV
