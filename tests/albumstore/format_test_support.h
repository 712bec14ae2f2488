// Builds the destination files from their layouts' offsets alone (zeros, then the few bytes
// that are not), so that the writers are checked against the layouts rather than themselves.
#ifndef TESTS_ALBUMSTORE_FORMAT_TEST_SUPPORT_H_
#define TESTS_ALBUMSTORE_FORMAT_TEST_SUPPORT_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace albumstore_test {

inline void PutU32(std::string& file, size_t offset, uint32_t value) {
  for (int i = 0; i < 4; ++i) file[offset + i] = static_cast<char>(value >> (8 * i));
}

inline std::string U32Bytes(uint32_t value) {
  std::string bytes(4, '\0');
  PutU32(bytes, 0, value);
  return bytes;
}

inline void PutLayoutEntry(std::string& file, size_t at) {
  PutU32(file, at + 4, 1);
  PutU32(file, at + 8, 64);
  PutU32(file, at + 12, 64);
}

// The album file for a title given without its terminator; no title is the absent one.
inline std::string ExpectedAlbumFile(const std::optional<std::string>& title) {
  uint32_t count = title ? static_cast<uint32_t>(title->size() + 1) : 0;
  std::string file(1006 + count, '\0');
  PutU32(file, 68, count);
  if (title) file.replace(72, title->size(), *title);
  size_t body = 108 + count;
  PutU32(file, body + 100, 16);
  PutU32(file, body + 104, 402);
  size_t layout = body + 108;
  for (size_t group : {0, 90, 180, 270}) {
    PutU32(file, layout + group + 4, 64);
    PutU32(file, layout + group + 8, 64);
    for (size_t entry : {12, 38, 64}) PutLayoutEntry(file, layout + group + entry);
  }
  PutLayoutEntry(file, layout + 360);
  for (size_t tail : {body + 526, body + 702}) {
    file[tail + 36 + 16] = 1;
    file[tail + 56 + 16] = 1;
    PutU32(file, tail + 76, 1);
  }
  return file;
}

// The comment file holding these 16-bit units.
inline std::string ExpectedCommentFile(const std::vector<uint16_t>& units) {
  constexpr uint32_t kMarker = 99999998;
  size_t n = units.size();
  size_t s = 2 * n + 12;
  std::string file(176 + 2 * n, '\0');
  PutU32(file, 40, 0xFFFFFFFF);
  PutU32(file, 44, 0xFFFFFFFF);
  PutU32(file, 56, kMarker);
  PutU32(file, 64, kMarker);
  PutU32(file, 68, 8);
  PutU32(file, 80, 0xFFFFFFFF);
  PutU32(file, 100, kMarker);
  PutU32(file, 108, 1);
  PutU32(file, 112, 1);
  PutU32(file, 116, static_cast<uint32_t>(s));
  PutU32(file, 120, static_cast<uint32_t>(n));
  for (size_t i = 0; i < n; ++i) {
    file[124 + 2 * i] = static_cast<char>(units[i]);
    file[125 + 2 * i] = static_cast<char>(units[i] >> 8);
  }
  PutU32(file, 124 + 2 * n, kMarker);
  PutU32(file, 120 + s, kMarker);
  PutU32(file, 128 + s, kMarker);
  PutU32(file, 132 + s, 8);
  return file;
}

}  // namespace albumstore_test

#endif  // TESTS_ALBUMSTORE_FORMAT_TEST_SUPPORT_H_
