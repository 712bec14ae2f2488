// Builds the bytes of a photo-box file in the engine's own layout from a plain description,
// so that tests and benchmarks can make any file, valid or broken, in one line.
#ifndef TESTS_SUPPORT_XPB_IMAGE_H_
#define TESTS_SUPPORT_XPB_IMAGE_H_

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace testing_support {

struct XpbField {
  int32_t id;
  std::string value;
};

// A record is its field slots; a missing slot is written as a missing entry (8 zero bytes).
using XpbRecord = std::vector<std::optional<XpbField>>;

struct XpbContents {
  std::vector<std::pair<int32_t, std::string>> fieldDefinitions;  // names without their NUL
  std::vector<std::pair<std::string, std::string>> properties;    // name, value
  std::vector<std::optional<XpbRecord>> records;                  // none: an empty slot
  std::vector<std::string> indexDefinitions;                      // raw bytes of each
  uint32_t highestFieldId = 0;
};

// Where the parts of an image start, for tests that damage one of them.
struct XpbLayout {
  uint32_t properties, fieldDefinitions, records, indexDefinitions;  // chunks
  uint32_t fieldDefinitionSizes, recordSizes, indexSizes, propertySizes;
  uint32_t directory;
};

std::string XpbImage(const XpbContents& contents, XpbLayout* layout = nullptr);

// A little-endian 32-bit word, and a word written over bytes at an offset.
std::string Word(uint32_t value);
void PutWord(std::string& bytes, size_t offset, uint32_t value);

}  // namespace testing_support

#endif  // TESTS_SUPPORT_XPB_IMAGE_H_
