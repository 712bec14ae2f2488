#include "photobox_db/save_sinks.h"

#include <cstring>

#include "photobox_db/record_database.h"

namespace photobox {
namespace {

// The 8 bytes that stand before a value in the file: key and length, owned bit cleared.
void BlockHeader(const EntryBlock* block, unsigned char (&header)[EntryBlock::kHeaderSize]) {
  std::memset(header, 0, sizeof header);
  if (block == nullptr) return;  // a missing entry: key 0, length 0
  int32_t key = block->key();
  uint32_t length = block->length();
  std::memcpy(header, &key, 4);
  std::memcpy(header + 4, &length, 4);
}

uint32_t ValueLength(const EntryBlock* block) { return block == nullptr ? 0 : block->length(); }

// A block as the file holds it: header and value, or 8 zero bytes for a missing entry.
void WriteBlockBytes(SaveSink& sink, const EntryBlock* block) {
  unsigned char header[EntryBlock::kHeaderSize];
  BlockHeader(block, header);
  sink.WriteBytes(header, sizeof header);
  if (block != nullptr) sink.WriteBytes(block->value(), block->length());
}

}  // namespace

void SizeCounter::WriteEntryBlock(const EntryBlock** element) {
  size_ += EntryBlock::kHeaderSize + ValueLength(*element);
}

void ViewWriter::WriteBytes(const void* bytes, uint32_t length) {
  // An operand that writes more than it did while the file was measured would run past the
  // end of the view.
  if (length > size_ - cursor_) throw SaveFailure("the image outgrew its measured size");
  if (length > 0) std::memcpy(start_ + cursor_, bytes, length);
  cursor_ += length;
}

void ViewWriter::WriteEntryBlock(const EntryBlock** element) { WriteBlockBytes(*this, *element); }

void ClientAdapter::WriteBytes(const void* bytes, uint32_t length) {
  client_.Write(bytes, length);
  count_ += length;
}

void ClientAdapter::WriteEntryBlock(const EntryBlock** element) {
  WriteBlockBytes(*this, *element);
}

void Adopter::WriteEntryBlock(const EntryBlock** element) {
  const EntryBlock* old = *element;
  if (old == nullptr) filledEmptySlots_ = true;
  *element = reinterpret_cast<const EntryBlock*>(view_ + offset_);
  offset_ += EntryBlock::kHeaderSize + ValueLength(old);
  database_.FreeBlock(old);
}

void Pinner::WriteEntryBlock(const EntryBlock** element) {
  const EntryBlock* block = *element;
  if (block == nullptr || !database_.InMappedFile(block)) return;
  *element = EntryBlock::Create(block->key(), block->value(), block->length());
}

}  // namespace photobox
