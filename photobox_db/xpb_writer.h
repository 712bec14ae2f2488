// Writes a database in the photo-box file layout (xpb_format.h) through a sink, in one pass
// that visits every property, field definition and record field exactly once, always in the
// same order. Run over different sinks, the same pass measures the file, writes it into a
// mapped view, takes the written blocks over, or copies the blocks of a file about to close.
#ifndef PHOTOBOX_DB_XPB_WRITER_H_
#define PHOTOBOX_DB_XPB_WRITER_H_

#include <cstdint>

#include "photobox_db/entry_block.h"
#include "photobox_db/save_sink.h"

namespace photobox {

class RecordDatabase;

class XpbWriter {
 public:
  explicit XpbWriter(RecordDatabase& database) : database_(database) {}

  // The whole file image. Throws SaveFailure when an offset no longer fits the format's
  // 32-bit words or a view operand fails.
  void WriteImage(SaveSink& sink);
  // Only the header and the chunks that hold blocks, at the same offsets as in the image and
  // without reading any block: for sinks that take blocks over or copy them.
  void VisitBlocks(SaveSink& sink);

 private:
  struct Offsets {
    uint32_t properties, fieldDefinitions, records, indexDefinitions;
    uint32_t fieldDefinitionSizes, recordSizes, indexSizes, propertySizes;
  };

  void WriteHeader(SaveSink& sink);
  void WriteBlockChunks(SaveSink& sink, Offsets& at);
  void WriteIndexDefinitions(SaveSink& sink);
  void WriteSizeTables(SaveSink& sink, Offsets& at);
  void WriteDirectory(SaveSink& sink, const Offsets& at);

  static void WriteWord(SaveSink& sink, uint32_t word);
  static void WriteTag(SaveSink& sink, uint32_t tag) { WriteWord(sink, tag); }
  static void WriteZeros(SaveSink& sink, uint32_t count);
  static uint32_t OffsetOf(SaveSink& sink);
  static uint32_t SizeOf(const EntryBlock* block);
  int32_t StoredViewCount();

  RecordDatabase& database_;
};

}  // namespace photobox

#endif  // PHOTOBOX_DB_XPB_WRITER_H_
