// What a photo-box database holds, read out through the engine's public operations into plain
// values that compare in one expression: the fuzz targets read a database before and after a
// save and compare the two.
#ifndef FUZZ_XPB_CONTENTS_H_
#define FUZZ_XPB_CONTENTS_H_

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "photobox_db/record_database.h"

namespace fuzzing {

using Fields = std::vector<std::pair<int32_t, std::string>>;  // in record order

struct StoredViewContents {
  std::optional<std::string> name;
  std::vector<std::vector<int32_t>> buckets;  // record indices in view order
  bool operator==(const StoredViewContents&) const = default;
};

struct DatabaseContents {
  std::vector<std::pair<int32_t, std::string>> fieldDefinitions;  // names with their stored NUL
  std::vector<std::pair<std::string, std::string>> properties;
  std::vector<std::optional<Fields>> records;  // none: an empty slot
  std::vector<StoredViewContents> storedViews;
  bool operator==(const DatabaseContents&) const = default;
};

// Reads everything. A saved file stores an empty field slot as field 0 of no bytes, which reads
// back as such a field; both read as no field here.
DatabaseContents ReadContents(photobox::RecordDatabase& database);

// A readable listing, printed when two contents that must agree do not.
std::string Describe(const DatabaseContents& contents);

// The records and properties only, as a plain model of editing sees them: fields by id.
struct EditableContents {
  std::vector<std::optional<std::map<int32_t, std::string>>> records;
  std::map<std::string, std::string> properties;
  bool operator==(const EditableContents&) const = default;
};
EditableContents ReadEditableContents(photobox::RecordDatabase& database);
std::string Describe(const EditableContents& contents);

}  // namespace fuzzing

#endif  // FUZZ_XPB_CONTENTS_H_
