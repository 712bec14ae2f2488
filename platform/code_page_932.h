// The fixed lead-byte table of code page 932, for the code that must read Shift-JIS text the
// same way in both builds, whatever code page the process runs with.
#ifndef PLATFORM_CODE_PAGE_932_H_
#define PLATFORM_CODE_PAGE_932_H_

namespace platform {

// Whether the byte opens a double-byte character.
inline bool IsLeadByte932(unsigned char byte) {
  return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

}  // namespace platform

#endif  // PLATFORM_CODE_PAGE_932_H_
