// The engine's private heap: one per process, shared by every open database, created when the
// first database is constructed and destroyed when the last one is released. Every entry block
// the engine owns lives here, so that releasing a database frees its values in one place.
#ifndef PHOTOBOX_DB_ENGINE_HEAP_H_
#define PHOTOBOX_DB_ENGINE_HEAP_H_

#include <cstddef>
#include <cstdint>

namespace photobox {

class EngineHeap {
 public:
  // A database was constructed / released: the first creates the heap, the last destroys it.
  static void AddDatabase();
  static void RemoveDatabase();

  // Throws std::bad_alloc when memory is exhausted; needs an open database.
  static void* Allocate(size_t bytes);
  static void Free(void* block);

  static bool Exists();
  // Blocks allocated since the process started, for measurements.
  static uint64_t AllocationCount();
  // How many times a heap was created, for tests of its lifetime.
  static uint64_t CreationCount();
  // Blocks allocated and not yet freed.
  static uint64_t LiveBlockCount();
};

}  // namespace photobox

#endif  // PHOTOBOX_DB_ENGINE_HEAP_H_
