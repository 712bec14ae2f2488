/*
 * Builds the image front to back in one string: a header, the data chunks, a table of entry sizes
 * for the chunks, and a directory. The start of each part is noted in an XpbLayout as it is
 * reached, because the directory at the end repeats those offsets. The size tables are worked out
 * separately from the data, so a change to how an entry is written must be made in both places.
 */
#include "tests/support/xpb_image.h"

#include <cstring>

namespace testing_support {
namespace {

constexpr char kMagic[] = "ZXF QRV LE0002\x1A";  // and the array's own NUL: 16 bytes

std::string Block(int32_t key, const std::string& value) {
  return Word(static_cast<uint32_t>(key)) + Word(static_cast<uint32_t>(value.size())) + value;
}

std::string PropertyValue(const std::string& name, const std::string& value) {
  std::string area = name;
  // Pads the name with NULs to a multiple of four, with at least one NUL: 3 characters take 4
  // bytes, 4 take 8.
  area.resize((name.size() + 4) & ~size_t{3}, '\0');
  return area + value;
}

// The padded length of the name, which is also where the value starts within the block; it must
// use the same rounding as PropertyValue.
uint32_t PropertyKey(const std::string& name) { return (name.size() + 4) & ~size_t{3}; }

}  // namespace

std::string Word(uint32_t value) {
  std::string bytes(4, '\0');
  // Copies the host's byte order, so the little-endian result relies on a little-endian host.
  std::memcpy(bytes.data(), &value, 4);
  return bytes;
}

void PutWord(std::string& bytes, size_t offset, uint32_t value) {
  // The four bytes must already exist, as the string is not grown.
  std::memcpy(bytes.data() + offset, &value, 4);
}

std::string XpbImage(const XpbContents& c, XpbLayout* layout) {
  XpbLayout at{};
  std::string out(kMagic, 16);
  out += Word(c.properties.size()) + Word(c.fieldDefinitions.size()) + Word(c.records.size());
  // With the magic's 16 bytes and three counts, this brings the header to 64 bytes, so the
  // properties start at offset 64.
  out += std::string(20, '\0') + Word(c.highestFieldId) + std::string(12, '\0');

  at.properties = out.size();
  out += "PROP" + Word(c.properties.size());
  for (const auto& [name, value] : c.properties) {
    out += Block(PropertyKey(name), PropertyValue(name, value));
  }
  at.fieldDefinitions = out.size();
  out += "ITEM" + Word(c.fieldDefinitions.size());
  for (const auto& [id, name] : c.fieldDefinitions) out += Block(id, name + '\0');
  at.records = out.size();
  out += "RECS" + Word(c.records.size());
  for (const auto& record : c.records) {
    // An empty slot is written as a count of 0, the same bytes as a record without fields.
    out += Word(record ? record->size() : 0);
    for (const auto& field : record ? *record : XpbRecord{}) {
      out += field ? Block(field->id, field->value) : std::string(8, '\0');
    }
  }
  at.indexDefinitions = out.size();
  out += "INDX" + Word(c.indexDefinitions.size());
  for (const auto& definition : c.indexDefinitions) out += definition;
  out += std::string(16, '\0');

  at.fieldDefinitionSizes = out.size();
  out += "ITEM" + Word(c.fieldDefinitions.size());
  // 8 bytes of key and length, then the name and its NUL: a name of 5 characters gives 14.
  for (const auto& [id, name] : c.fieldDefinitions) out += Word(8 + name.size() + 1);
  at.recordSizes = out.size();
  out += "RECS" + Word(c.records.size());
  for (const auto& record : c.records) {
    out += Word(record ? record->size() : 0);
    for (const auto& field : record ? *record : XpbRecord{}) {
      // A missing field still counts 8, for the zero bytes written in its place.
      out += Word(8 + (field ? field->value.size() : 0));
    }
  }
  at.indexSizes = out.size();
  out += "INDX" + Word(c.indexDefinitions.size());
  at.propertySizes = out.size();
  out += "PROP" + Word(c.properties.size());
  for (const auto& [name, value] : c.properties) {
    // The name counts with its padding: name "ab" and value "xyz" give 8 + 4 + 3 = 15.
    out += Word(8 + PropertyKey(name) + value.size());
  }
  out += std::string(16, '\0');

  at.directory = out.size();
  // Each entry is 16 bytes: the tag, the offset of the data chunk, the offset of its size table
  // and a zero word.
  out += "ITEM" + Word(at.fieldDefinitions) + Word(at.fieldDefinitionSizes) + Word(0);
  out += "RECS" + Word(at.records) + Word(at.recordSizes) + Word(0);
  out += "INDX" + Word(at.indexDefinitions) + Word(at.indexSizes) + Word(0);
  out += "PROP" + Word(at.properties) + Word(at.propertySizes) + Word(0);
  out += Word(4) + "DYNA";
  if (layout != nullptr) *layout = at;
  return out;
}

}  // namespace testing_support
