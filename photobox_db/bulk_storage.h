// Memory for the many small tables a loader makes at once (one field list per record), taken
// in large chunks and freed all together with the database: opening a photo box of a million
// records then costs a few allocations instead of a million.
#ifndef PHOTOBOX_DB_BULK_STORAGE_H_
#define PHOTOBOX_DB_BULK_STORAGE_H_

#include <cstddef>
#include <memory>
#include <vector>

namespace photobox {

class BulkStorage {
 public:
  // Bytes aligned for any table element; throws std::bad_alloc.
  void* Allocate(size_t bytes) {
    bytes = (bytes + kAlignment - 1) & ~(kAlignment - 1);
    if (bytes > capacity_ - used_) {
      size_t chunk = bytes > kChunkSize ? bytes : kChunkSize;
      chunks_.push_back(std::make_unique_for_overwrite<std::max_align_t[]>(
          (chunk + sizeof(std::max_align_t) - 1) / sizeof(std::max_align_t)));
      used_ = 0;
      capacity_ = chunk;
    }
    void* memory = reinterpret_cast<unsigned char*>(chunks_.back().get()) + used_;
    used_ += bytes;
    return memory;
  }

  void Clear() {
    chunks_.clear();
    used_ = capacity_ = 0;
  }

 private:
  static constexpr size_t kAlignment = alignof(void*);  // tables hold pointers and integers
  static constexpr size_t kChunkSize = size_t{1} << 20;

  std::vector<std::unique_ptr<std::max_align_t[]>> chunks_;
  size_t used_ = 0;
  size_t capacity_ = 0;
};

}  // namespace photobox

#endif  // PHOTOBOX_DB_BULK_STORAGE_H_
