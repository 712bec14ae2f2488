// The sinks the writer's one pass runs over (xpb_writer.h): measuring the file, writing it into
// a mapped view, handing it to a client, taking the written blocks over, and copying the blocks
// of a file that is about to be closed.
#ifndef PHOTOBOX_DB_SAVE_SINKS_H_
#define PHOTOBOX_DB_SAVE_SINKS_H_

#include <cstdint>

#include "photobox_db/entry_block.h"
#include "photobox_db/save_sink.h"

namespace photobox {

class RecordDatabase;

// Counts the bytes the image takes.
class SizeCounter : public SaveSink {
 public:
  void WriteBytes(const void*, uint32_t length) override { size_ += length; }
  void WriteEntryBlock(const EntryBlock** element) override;
  uint64_t CurrentOffset() override { return size_; }

 private:
  uint64_t size_ = 0;
};

// Writes the image into memory of a known size; writing past its end is a SaveFailure.
class ViewWriter : public SaveSink {
 public:
  ViewWriter(unsigned char* start, uint64_t size) : start_(start), size_(size) {}
  void WriteBytes(const void* bytes, uint32_t length) override;
  void WriteEntryBlock(const EntryBlock** element) override;
  uint64_t CurrentOffset() override { return cursor_; }

 private:
  unsigned char* start_;
  uint64_t size_;
  uint64_t cursor_ = 0;
};

// Hands the image to a client's sink in order.
class ClientAdapter : public SaveSink {
 public:
  explicit ClientAdapter(FileImageSink& client) : client_(client) {}
  void WriteBytes(const void* bytes, uint32_t length) override;
  void WriteEntryBlock(const EntryBlock** element) override;
  uint64_t CurrentOffset() override { return count_; }

 private:
  FileImageSink& client_;
  uint64_t count_ = 0;
};

// After the image was written into a view: makes every element point at its copy there (a
// missing entry becomes the copy's key 0, length 0 block) and frees the block it replaces
// when the engine owned it.
class Adopter : public SaveSink {
 public:
  Adopter(const unsigned char* view, RecordDatabase& database) : view_(view), database_(database) {}
  void WriteBytes(const void*, uint32_t length) override { offset_ += length; }
  void WriteEntryBlock(const EntryBlock** element) override;
  uint64_t CurrentOffset() override { return offset_; }
  // Whether a missing entry became a block of field 0, which views may read.
  bool filledEmptySlots() const { return filledEmptySlots_; }

 private:
  const unsigned char* view_;
  RecordDatabase& database_;
  uint64_t offset_ = 0;
  bool filledEmptySlots_ = false;
};

// Replaces every block that lies in the database's mapped file by a copy in the engine's heap,
// so that the file can be closed, renamed or replaced while the database keeps its values.
class Pinner : public SaveSink {
 public:
  explicit Pinner(RecordDatabase& database) : database_(database) {}
  void WriteBytes(const void*, uint32_t) override {}
  void WriteEntryBlock(const EntryBlock** element) override;
  uint64_t CurrentOffset() override { return 0; }

 private:
  RecordDatabase& database_;
};

}  // namespace photobox

#endif  // PHOTOBOX_DB_SAVE_SINKS_H_
