// A photo-box file, however damaged, is opened by each load form, read through every operation
// a reader has, saved to a new file and opened again: nothing may crash, and the saved file must
// hold exactly what was read.
#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "fuzz/fuzz_folder.h"
#include "fuzz/fuzz_operand.h"
#include "fuzz/xpb_contents.h"
#include "photobox_db/record_access.h"
#include "photobox_db/record_handle.h"
#include "photobox_db/record_view.h"
#include "photobox_db/view_bucket.h"
#include "photobox_db/xpb_format.h"

namespace {

using fuzzing::Check;
using photobox::RecordDatabase;

struct Closer {
  void operator()(RecordDatabase* database) const { database->Release(); }
};
using DatabasePtr = std::unique_ptr<RecordDatabase, Closer>;

// The operations that ReadContents does not use, each on every place it can name.
void ReadTheRest(RecordDatabase& db) {
  int32_t id = INT32_MIN;
  uint32_t length = 0;
  for (const char* name; (name = db.NextFieldDefinition(&id, &length)) != nullptr; ++id) {
    // A damaged file may hold a name without its NUL: the stored length bounds it.
    db.FindFieldId(std::string(name, strnlen(name, length)).c_str());
    if (id == INT32_MAX) break;
  }
  db.FieldDefinitionCount();
  for (int32_t i = 0; const char* name = db.PropertyNameAt(i); ++i) db.GetPropertyValue(name);
  for (int32_t i = -1; i <= db.RecordCount(); ++i) {
    photobox::RecordHandle* record = db.GetRecord(i);
    if (record == nullptr) continue;
    int32_t fieldId = 0;
    for (int32_t n = 0; record->FieldAt(n, &fieldId, &length) != nullptr; ++n) {
      uint32_t firstLength = 0;
      const void* first = record->GetField(fieldId, &firstLength);
      Check(first != nullptr, "a listed field is not found by its id");
      char buffer[8];
      std::memset(buffer, 0, sizeof buffer);
      Check(record->CopyField(fieldId, buffer, sizeof buffer) == 1,
            "a listed field cannot be copied");
      Check(std::memcmp(buffer, first, std::min<uint32_t>(firstLength, sizeof buffer)) == 0,
            "a copied field differs from its value");
    }
    record->Release();
  }
  for (photobox::RecordView* view : {db.DefaultView(), db.StoredView(0)}) {
    if (view == nullptr) continue;
    view->TotalCount();
    for (int32_t b = 0; b < view->BucketCount(); ++b) {
      photobox::ViewBucket* bucket = view->Bucket(b);
      for (int32_t i = 0; i < bucket->Count(); ++i) {
        Check(bucket->PositionOf(bucket->At(i)) == i, "a bucket does not find its own record");
      }
    }
  }
}

// Opens the file, reads it, saves it under a new name and opens that; the two must agree.
void OpenReadSaveReopen(const std::string& path, photobox::OperandFactory* factory) {
  DatabasePtr db(photobox::OpenRecordDatabase(path.c_str(), factory));
  if (!db) return;
  fuzzing::DatabaseContents read = fuzzing::ReadContents(*db);
  ReadTheRest(*db);
  if (factory == nullptr) return;  // views with operands were skipped: a save would drop them
  std::string saved = fuzzing::FuzzPath("saved.xpb");
  Check(db->SaveAs(saved.c_str()) == 1, "a database that was read cannot be saved");
  fuzzing::DatabaseContents afterSave = fuzzing::ReadContents(*db);
  if (afterSave != read) {
    std::fprintf(stderr, "read:\n%s\nafter the save:\n%s", fuzzing::Describe(read).c_str(),
                 fuzzing::Describe(afterSave).c_str());
    fuzzing::Fail("saving changed the database");
  }
  db.reset();
  DatabasePtr reopened(photobox::OpenRecordDatabase(saved.c_str(), factory));
  Check(reopened != nullptr, "a saved file does not open");
  fuzzing::DatabaseContents reread = fuzzing::ReadContents(*reopened);
  if (reread != read) {
    std::fprintf(stderr, "read:\n%s\nsaved and read again:\n%s", fuzzing::Describe(read).c_str(),
                 fuzzing::Describe(reread).c_str());
    fuzzing::Fail("a saved file holds something else");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fuzzing::FuzzOperandFactory factory;
  std::string bytes(reinterpret_cast<const char*>(data), size);
  std::string path = fuzzing::FuzzPath("box.xpb");
  fuzzing::WriteBytes(path, bytes);
  // Directory-driven when the file has its trailer, else sequential.
  OpenReadSaveReopen(path, &factory);
  OpenReadSaveReopen(path, nullptr);
  // The same file without its trailer tag: the sequential form.
  constexpr uint32_t kTrailer = photobox::xpb::kTagTrailer;
  if (size >= 4 && std::memcmp(data + size - 4, &kTrailer, 4) == 0) {
    bytes.replace(size - 4, 4, "NONE");
    fuzzing::WriteBytes(path, bytes);
    OpenReadSaveReopen(path, &factory);
  }
  return 0;
}
