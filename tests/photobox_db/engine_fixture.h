// One-line fixtures for engine tests: a photo-box file written from a description and opened,
// and a plain copy of a database's contents that compares in one assertion.
#ifndef TESTS_PHOTOBOX_DB_ENGINE_FIXTURE_H_
#define TESTS_PHOTOBOX_DB_ENGINE_FIXTURE_H_

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "photobox_db/record_access.h"
#include "platform/env.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/xpb_image.h"

namespace testing_support {

// What a database holds, copied out through its public operations.
struct DatabaseSnapshot {
  uint32_t highestFieldId = 0;
  std::vector<std::pair<int32_t, std::string>> fieldDefinitions;  // names with their NUL
  std::vector<std::pair<std::string, std::string>> properties;
  std::vector<std::optional<std::vector<std::pair<int32_t, std::string>>>> records;
  std::vector<std::string> storedViewNames;  // "<none>" for a view without a name

  bool SameContents(const DatabaseSnapshot& other) const {
    return fieldDefinitions == other.fieldDefinitions && properties == other.properties &&
           records == other.records && storedViewNames == other.storedViewNames;
  }
};

DatabaseSnapshot Snapshot(photobox::RecordDatabase& database);
void PrintTo(const DatabaseSnapshot& snapshot, std::ostream* out);

// Releases a database at the end of a scope.
struct DatabaseCloser {
  void operator()(photobox::RecordDatabase* database) const { database->Release(); }
};
using DatabasePtr = std::unique_ptr<photobox::RecordDatabase, DatabaseCloser>;

// Writes the bytes to a file of the scratch folder and opens it; null when the open fails.
DatabasePtr OpenBytes(const ScratchFolder& dir, const std::string& bytes,
                      photobox::OperandFactory* factory = nullptr,
                      const std::string& name = "box.xpb");

// The same file without its trailer tag, so that only the sequential form can read it.
std::string WithoutTrailer(std::string bytes);

// For its lifetime, saved files are not flushed to the disk: for tests that save hundreds of
// times and check what the files hold, not whether they would survive a power cut (a flush
// costs about 10 ms on the test machines' disks).
class WithoutFlushing : public platform::EnvWrapper {
 public:
  WithoutFlushing() : EnvWrapper(platform::env()), scope_(*this) {}
  std::unique_ptr<platform::MappedFile> MapNewFile(const std::string& path, uint64_t size) override;

 private:
  platform::ScopedEnv scope_;
};

}  // namespace testing_support

#endif  // TESTS_PHOTOBOX_DB_ENGINE_FIXTURE_H_
