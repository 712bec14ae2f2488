// What the writer of a photo-box file writes into. One traversal of a database produces the
// whole file image through these three operations, and the same traversal, run over different
// sinks, measures the file, writes it into a mapped view, takes the written blocks over, or
// copies the blocks of a file that is about to be closed.
#ifndef PHOTOBOX_DB_SAVE_SINK_H_
#define PHOTOBOX_DB_SAVE_SINK_H_

#include <cstdint>
#include <stdexcept>

namespace photobox {

class EntryBlock;

class SaveSink {
 public:
  virtual void WriteBytes(const void* bytes, uint32_t length) = 0;
  // One element of a table: the slot that holds the block pointer, null for a missing entry,
  // so that a sink may make it point elsewhere.
  virtual void WriteEntryBlock(const EntryBlock** element) = 0;
  // Bytes written so far.
  virtual uint64_t CurrentOffset() = 0;

 protected:
  ~SaveSink() = default;
};

// A client's destination for a whole file image, handed over in order.
class FileImageSink {
 public:
  virtual void Write(const void* bytes, uint32_t length) = 0;

 protected:
  ~FileImageSink() = default;
};

// A save that cannot go on: the file cannot be made, mapped or written, or an operand failed
// to write itself. The partly written file is deleted before it reaches the caller.
class SaveFailure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace photobox

#endif  // PHOTOBOX_DB_SAVE_SINK_H_
