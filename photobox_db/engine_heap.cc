/*
 * Counts the open databases and owns the heap their blocks come from, along with running totals of
 * allocations, frees and heap creations. AddDatabase must come before the first Allocate, and the
 * last RemoveDatabase after the last Free, because Free goes through the heap pointer that
 * RemoveDatabase resets.
 */
#include "photobox_db/engine_heap.h"

#include <memory>
#include <new>

#include "platform/env.h"

namespace photobox {
namespace {

// A plain counter: the engine is used by one thread at a time.
struct HeapState {
  std::unique_ptr<platform::Heap> heap;
  int32_t databases = 0;
  uint64_t allocations = 0;
  uint64_t frees = 0;
  uint64_t creations = 0;
};

HeapState& State() {
  static HeapState state;
  return state;
}

}  // namespace

void EngineHeap::AddDatabase() {
  HeapState& state = State();
  if (state.databases++ == 0) {
    state.heap = platform::env().CreateHeap();
    ++state.creations;
  }
}

void EngineHeap::RemoveDatabase() {
  HeapState& state = State();
  if (--state.databases == 0) state.heap.reset();
}

void* EngineHeap::Allocate(size_t bytes) {
  HeapState& state = State();
  // With no database open the heap pointer is null, and the request ends in the same
  // std::bad_alloc as exhausted memory, uncounted.
  void* block = state.heap ? state.heap->Allocate(bytes) : nullptr;
  if (block == nullptr) throw std::bad_alloc();
  ++state.allocations;
  return block;
}

void EngineHeap::Free(void* block) {
  if (block == nullptr) return;
  State().heap->Free(block);
  ++State().frees;
}

bool EngineHeap::Exists() { return State().heap != nullptr; }

uint64_t EngineHeap::AllocationCount() { return State().allocations; }

uint64_t EngineHeap::CreationCount() { return State().creations; }

uint64_t EngineHeap::LiveBlockCount() { return State().allocations - State().frees; }

}  // namespace photobox
