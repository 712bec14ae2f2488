#include "fuzz/fuzz_operand.h"

#include <algorithm>
#include <cstring>

#include "photobox_db/record_handle.h"
#include "photobox_db/save_sink.h"

namespace fuzzing {
namespace {

int32_t CompareBytes(const void* p, uint32_t pLength, const void* e, uint32_t eLength) {
  if (p == nullptr || e == nullptr) return (p != nullptr) - (e != nullptr);
  int c = std::memcmp(p, e, std::min(pLength, eLength));
  if (c != 0) return c < 0 ? -1 : 1;
  return (pLength > eLength) - (pLength < eLength);
}

// The first field with that id in record order. The file stores an empty field slot as field
// 0 of no bytes, so a save turns every empty slot into one: such a field counts as absent, or
// a view would change with a save.
const void* FieldValue(photobox::RecordHandle* record, int32_t fieldId, uint32_t* length) {
  int32_t id = 0;
  for (int32_t n = 0; const void* value = record->FieldAt(n, &id, length); ++n) {
    if (id == fieldId && (id != 0 || *length != 0)) return value;
  }
  *length = 0;
  return nullptr;
}

class FuzzOperand final : public photobox::ViewOperand {
 public:
  enum Kind : char {
    kHasField = 'h',    // filter: the record has the field
    kGroupByte = 'g',   // group key: the field's first byte modulo 4; -1 without the field
    kValueOrder = 'v',  // sort comparator: the values' bytes
    kFieldOrder = 'o',  // secondary comparator: the records' values of the field
  };
  static bool Known(char kind) {
    return kind == kHasField || kind == kGroupByte || kind == kValueOrder || kind == kFieldOrder;
  }

  FuzzOperand(char kind, int32_t fieldId) : kind_(kind), fieldId_(fieldId) {}

  void Release() override { delete this; }
  ViewOperand* Clone() override { return new FuzzOperand(kind_, fieldId_); }
  int Write(photobox::SaveSink& sink) override {
    sink.WriteBytes(&kind_, 1);
    sink.WriteBytes(&fieldId_, 4);
    return 1;
  }
  int DependsOn(int32_t fieldId) override { return kind_ != kValueOrder && fieldId == fieldId_; }
  int32_t Evaluate(photobox::RecordHandle* record) override {
    uint32_t length = 0;
    auto* value = static_cast<const unsigned char*>(FieldValue(record, fieldId_, &length));
    if (kind_ == kGroupByte) return value == nullptr ? -1 : (length > 0 ? value[0] % 4 : 0);
    return value != nullptr;
  }
  int32_t Compare(photobox::RecordHandle* p, photobox::RecordHandle* e) override {
    uint32_t pLength = 0, eLength = 0;
    const void* pValue = FieldValue(p, fieldId_, &pLength);
    const void* eValue = FieldValue(e, fieldId_, &eLength);
    return CompareBytes(pValue, pLength, eValue, eLength);
  }
  int32_t CompareValues(const void* p, uint32_t pLength, const void* e, uint32_t eLength) override {
    return CompareBytes(p, pLength, e, eLength);
  }

 private:
  ~FuzzOperand() = default;
  char kind_;
  int32_t fieldId_;
};

}  // namespace

photobox::ViewOperand* FuzzOperandFactory::ReadOperand(photobox::OperandStream& stream) {
  char kind = 0;
  int32_t fieldId = 0;
  if (!stream.Read(&kind, 1) || !FuzzOperand::Known(kind) || !stream.Read(&fieldId, 4)) {
    return nullptr;
  }
  return new FuzzOperand(kind, fieldId);
}

}  // namespace fuzzing
