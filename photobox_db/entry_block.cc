/*
 * Builds and frees owned blocks. Both forms of Create end in the two-run one, which puts the key,
 * the length word and the value into a single heap allocation.
 */
#include "photobox_db/entry_block.h"

#include <new>

#include "photobox_db/engine_heap.h"

namespace photobox {

EntryBlock* EntryBlock::Create(int32_t key, const void* bytes, uint32_t length) {
  return Create(key, bytes, length, nullptr, 0);
}

EntryBlock* EntryBlock::Create(int32_t key, const void* first, uint32_t firstLength,
                               const void* second, uint32_t secondLength) {
  // Summed in 64 bits so that the total cannot wrap past the check: 0xFFFFFFFF + 2 would be 1 in
  // 32 bits. The limit also keeps bit 31 clear for the owned bit.
  uint64_t length = uint64_t{firstLength} + secondLength;
  if (length > kMaxLength) throw std::bad_alloc();
  auto* raw = static_cast<unsigned char*>(EngineHeap::Allocate(kHeaderSize + length));
  uint32_t lengthWord = static_cast<uint32_t>(length) | kOwnedBit;
  std::memcpy(raw, &key, 4);
  std::memcpy(raw + 4, &lengthWord, 4);
  unsigned char* value = raw + kHeaderSize;
  if (first != nullptr) {
    std::memcpy(value, first, firstLength);
  } else {
    std::memset(value, 0, firstLength);
  }
  if (second != nullptr) {
    std::memcpy(value + firstLength, second, secondLength);
  } else {
    std::memset(value + firstLength, 0, secondLength);
  }
  return reinterpret_cast<EntryBlock*>(raw);
}

void EntryBlock::Free(const EntryBlock* block) {
  if (block != nullptr && block->owned()) EngineHeap::Free(const_cast<EntryBlock*>(block));
}

}  // namespace photobox
