// Loading a photo-box file (layout in xpb_format.h) into a database, in either of its two forms:
// directory-driven, which keeps the file mapped and points into it, or sequential, which copies
// every block into the engine's heap. Everything read from the file is bounds-checked: a
// damaged file fails to load, it never makes the loader read outside the file.
#ifndef PHOTOBOX_DB_XPB_LOADER_H_
#define PHOTOBOX_DB_XPB_LOADER_H_

#include <cstdint>
#include <vector>

#include "photobox_db/byte_reader.h"

namespace photobox {

class OperandFactory;
class RecordDatabase;

enum class LoadResult {
  kLoaded,
  kMismatch,  // the directory does not agree with the chunks: try the sequential form
  kFailed,
};

class XpbLoader {
 public:
  XpbLoader(RecordDatabase& database, OperandFactory* operandFactory)
      : database_(database), operandFactory_(operandFactory) {}
  ~XpbLoader();
  XpbLoader(const XpbLoader&) = delete;
  XpbLoader& operator=(const XpbLoader&) = delete;

  // True when the bytes are long enough and start with the magic.
  static bool HasValidHeader(const unsigned char* data, uint64_t size);
  // True when the file ends with the trailer tag, so that the directory can be tried first.
  static bool HasTrailer(const unsigned char* data, uint64_t size);

  // Points the database's tables into the bytes, which must stay mapped while it lives.
  LoadResult LoadByDirectory(const unsigned char* data, uint64_t size);
  // Copies every block into the engine's heap; the bytes may go afterwards.
  LoadResult LoadSequentially(const unsigned char* data, uint64_t size);

 private:
  enum class IndexResult { kComplete, kAbandoned };

  // Directory-driven steps.
  LoadResult LoadEntries(const ByteReader& file, uint64_t directory, int32_t entries);
  LoadResult LoadBlockTableByDirectory(uint32_t tag, ByteReader& data, ByteReader& sizes,
                                       int32_t count);
  LoadResult LoadRecordsByDirectory(ByteReader& data, ByteReader& sizes, int32_t count);

  // Sequential steps; false when the file is broken.
  bool ReadBlockTable(uint32_t tag, ByteReader& reader);
  bool ReadRecords(ByteReader& reader);
  const class EntryBlock* CopyBlock(ByteReader& reader);

  // Index definitions, both forms: the reader stands at the definition count.
  IndexResult ReadIndexDefinitions(ByteReader& reader);
  // One definition; false when the chunk must be abandoned.
  bool ReadIndexDefinition(ByteReader& reader);

  // Gathers a block for the field-definition or property table; false when the block cannot
  // be one of them. The tables are filled once, when the load has succeeded (Commit): adding
  // block by block would copy a table for every block.
  bool AddTableBlock(uint32_t tag, const class EntryBlock* block);
  void Commit();
  // Frees what was gathered and not committed.
  void Discard();

  RecordDatabase& database_;
  OperandFactory* operandFactory_;
  std::vector<const class EntryBlock*> fieldDefinitions_;
  std::vector<const class EntryBlock*> properties_;
};

}  // namespace photobox

#endif  // PHOTOBOX_DB_XPB_LOADER_H_
