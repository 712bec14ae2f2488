#include "extraction/picture_records.h"

#include <cstring>

#include "photobox_db/record_access.h"

namespace extraction {
namespace {

// A stored value as text: its bytes up to the first NUL, or all of them.
std::string ValueText(const void* value, uint32_t length) {
  if (value == nullptr) return std::string();
  const char* bytes = static_cast<const char*>(value);
  return std::string(bytes, strnlen(bytes, length));
}

// Releases an engine object at the end of a scope, also when visit throws.
template <typename T>
struct Released {
  T* object;
  ~Released() {
    if (object != nullptr) object->Release();
  }
};

}  // namespace

bool ReadPictureRecords(const std::string& path,
                        const std::function<void(const PictureRecord&)>& visit) {
  Released<photobox::RecordDatabase> database{photobox::OpenRecordDatabase(path.c_str(), nullptr)};
  if (database.object == nullptr) return false;
  int32_t slots = database.object->RecordCount();
  for (int32_t i = 0; i < slots; ++i) {
    Released<photobox::RecordHandle> record{database.object->GetRecord(i)};
    if (record.object == nullptr) continue;  // an empty slot
    uint32_t textLength = 0, nameLength = 0;
    const void* text = record.object->GetField(photobox::kPictureCommentField, &textLength);
    const void* name = record.object->GetField(photobox::kPictureFileNameField, &nameLength);
    // Without a name the record names no picture.
    if (name == nullptr) continue;
    PictureRecord picture{ValueText(name, nameLength), textLength > 0, ValueText(text, textLength)};
    if (picture.name == kFileListRecordName) continue;
    visit(picture);
  }
  return true;
}

}  // namespace extraction
