// EntryBlock: the unit of storage of every value, field definition and property, laid out the
// same in the file and in memory: a 32-bit key, a 32-bit length word, then the value bytes.
//
// Bit 31 of the length word is the owned bit. A block with it set was allocated in the engine's
// heap and is freed there when it is replaced or its database released; a block without it lies
// in the database's mapped file and is never freed on its own. Blocks are never changed in
// place, only replaced. A block in a mapped file may start at any byte, so the words are read
// with memcpy and the type has no alignment of its own.
#ifndef PHOTOBOX_DB_ENTRY_BLOCK_H_
#define PHOTOBOX_DB_ENTRY_BLOCK_H_

#include <cstdint>
#include <cstring>

#include "photobox_db/counted_array.h"

namespace photobox {

class EntryBlock {
 public:
  static constexpr uint32_t kHeaderSize = 8;
  static constexpr uint32_t kOwnedBit = 0x80000000u;
  static constexpr uint32_t kMaxLength = 0x7FFFFFFFu;

  int32_t key() const { return static_cast<int32_t>(Word(0)); }
  uint32_t length() const { return Word(4) & ~kOwnedBit; }
  bool owned() const { return (Word(4) & kOwnedBit) != 0; }
  const unsigned char* value() const { return bytes() + kHeaderSize; }
  uint32_t totalSize() const { return kHeaderSize + length(); }

  // A new owned block; zero bytes when no bytes are given. Throws std::bad_alloc.
  static EntryBlock* Create(int32_t key, const void* bytes, uint32_t length);
  // A new owned block whose value is two runs of bytes, the second possibly absent.
  static EntryBlock* Create(int32_t key, const void* first, uint32_t firstLength,
                            const void* second, uint32_t secondLength);
  // Frees an owned block; a block of a mapped file, or none, is left alone.
  static void Free(const EntryBlock* block);

  unsigned char* mutableValue() { return bytes() + kHeaderSize; }

 private:
  EntryBlock() = delete;
  const unsigned char* bytes() const { return reinterpret_cast<const unsigned char*>(this); }
  unsigned char* bytes() { return reinterpret_cast<unsigned char*>(this); }
  uint32_t Word(int offset) const {
    uint32_t word;
    std::memcpy(&word, bytes() + offset, sizeof word);
    return word;
  }
};

// The fields of one record in their order; a null element is an empty field slot, and a null
// list (or one of no element) is an empty record slot.
using EntryList = ExactArray<const EntryBlock*>;

}  // namespace photobox

#endif  // PHOTOBOX_DB_ENTRY_BLOCK_H_
