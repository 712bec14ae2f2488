/*
 * Copies an open database into plain strings and vectors, so that a test can keep the state from
 * before an edit and compare it later. OpenBytes supplies the database by writing bytes to a
 * scratch file first, and the pointer it returns releases the database. WithoutFlushing passes
 * file creation on to the environment it wraps, then wraps each new mapped file so that flushing
 * it does nothing.
 */
#include "tests/photobox_db/engine_fixture.h"

#include "photobox_db/record_view.h"

namespace testing_support {

DatabaseSnapshot Snapshot(photobox::RecordDatabase& db) {
  DatabaseSnapshot s;
  s.highestFieldId = db.highestFieldId();
  for (int32_t i = 0; i < db.fieldDefinitions().count(); ++i) {
    const photobox::EntryBlock* block = db.fieldDefinitions()[i];
    s.fieldDefinitions.emplace_back(
        block->key(), std::string(reinterpret_cast<const char*>(block->value()), block->length()));
  }
  for (int32_t i = 0; const char* name = db.PropertyNameAt(i); ++i) {
    uint32_t length;
    auto* value = static_cast<const char*>(db.GetProperty(name, &length));
    s.properties.emplace_back(name, std::string(value, length));
  }
  for (int32_t i = 0; i < db.RecordCount(); ++i) {
    photobox::RecordHandle* record = db.GetRecord(i);
    // An empty slot is kept as nullopt instead of being skipped, so that positions in the vector
    // stay equal to record indexes.
    if (record == nullptr) {
      s.records.emplace_back();
      continue;
    }
    std::vector<std::pair<int32_t, std::string>> fields;
    int32_t id = 0;
    uint32_t length;
    // A null pointer ends the walk, not a zero length, so a field of no bytes is still copied.
    for (int32_t n = 0; const void* value = record->FieldAt(n, &id, &length); ++n) {
      fields.emplace_back(id, std::string(static_cast<const char*>(value), length));
    }
    s.records.emplace_back(fields);
    record->Release();
  }
  for (int32_t n = 0; photobox::RecordView* view = db.StoredView(n); ++n) {
    s.storedViewNames.push_back(view->Name() != nullptr ? view->Name() : "<none>");
  }
  return s;
}

void PrintTo(const DatabaseSnapshot& s, std::ostream* out) {
  *out << "{highest " << s.highestFieldId << ", " << s.fieldDefinitions.size() << " definitions, "
       << s.properties.size() << " properties, " << s.records.size() << " records, "
       << s.storedViewNames.size() << " stored views}";
}

DatabasePtr OpenBytes(const ScratchFolder& dir, const std::string& bytes,
                      photobox::OperandFactory* factory, const std::string& name) {
  WriteFileBytes(dir / name, bytes);
  return DatabasePtr(photobox::OpenRecordDatabase((dir / name).c_str(), factory));
}

namespace {

class UnflushedFile : public platform::MappedFile {
 public:
  explicit UnflushedFile(std::unique_ptr<platform::MappedFile> file) : file_(std::move(file)) {}
  const unsigned char* data() const override { return file_->data(); }
  unsigned char* writableData() override { return file_->writableData(); }
  uint64_t size() const override { return file_->size(); }
  // Reports success without passing the call on, so a caller that checks the result carries on as
  // after a real flush.
  bool Flush() override { return true; }

 private:
  std::unique_ptr<platform::MappedFile> file_;
};

}  // namespace

std::unique_ptr<platform::MappedFile> WithoutFlushing::MapNewFile(const std::string& path,
                                                                  uint64_t size) {
  auto file = target().MapNewFile(path, size);
  // A failed mapping stays null instead of becoming a wrapper around nothing.
  return file ? std::make_unique<UnflushedFile>(std::move(file)) : nullptr;
}

std::string WithoutTrailer(std::string bytes) {
  // Needs at least four bytes: with fewer, the subtraction wraps around and replace throws
  // std::out_of_range.
  bytes.replace(bytes.size() - 4, 4, "NONE");
  return bytes;
}

}  // namespace testing_support
