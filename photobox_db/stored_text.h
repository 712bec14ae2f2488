// Names stored in a file (field names, property names) are NUL-terminated, but a damaged file
// may hold one without its NUL; every comparison is therefore bounded by the stored length.
#ifndef PHOTOBOX_DB_STORED_TEXT_H_
#define PHOTOBOX_DB_STORED_TEXT_H_

#include <cstdint>
#include <cstring>

namespace photobox {

// True when the stored text, read up to its NUL or its length, equals text exactly.
inline bool StoredTextEquals(const unsigned char* stored, uint32_t length, const char* text) {
  size_t textLength = std::strlen(text);
  const void* nul = std::memchr(stored, '\0', length);
  size_t storedLength = nul != nullptr ? static_cast<const unsigned char*>(nul) - stored : length;
  return storedLength == textLength && std::memcmp(stored, text, textLength) == 0;
}

}  // namespace photobox

#endif  // PHOTOBOX_DB_STORED_TEXT_H_
