/*
 * Serializes the database front to back into a sink: header, block chunks, index definitions, then
 * size tables and a directory. The steps note where chunks and size tables start in one shared set
 * of offsets, and the directory is built from these, so it has to come last. Tag and count stand
 * in both a chunk and its size table and must agree, or the loader rejects the directory.
 */
#include "photobox_db/xpb_writer.h"

#include <limits>

#include "photobox_db/record_database.h"
#include "photobox_db/record_view.h"
#include "photobox_db/xpb_format.h"

namespace photobox {

// Lowest byte first on any machine: 0x12345678 goes out as 78 56 34 12.
void XpbWriter::WriteWord(SaveSink& sink, uint32_t word) {
  unsigned char bytes[4] = {static_cast<unsigned char>(word), static_cast<unsigned char>(word >> 8),
                            static_cast<unsigned char>(word >> 16),
                            static_cast<unsigned char>(word >> 24)};
  sink.WriteBytes(bytes, 4);
}

// The count must not exceed 32, the length of the array the bytes come from.
void XpbWriter::WriteZeros(SaveSink& sink, uint32_t count) {
  static const unsigned char kZeros[32] = {};
  sink.WriteBytes(kZeros, count);
}

// 4,294,967,295 is the last offset that passes; one more throws, where the cast would wrap to 0.
uint32_t XpbWriter::OffsetOf(SaveSink& sink) {
  uint64_t offset = sink.CurrentOffset();
  if (offset > std::numeric_limits<uint32_t>::max()) {
    throw SaveFailure("the database is too large for the file format");
  }
  return static_cast<uint32_t>(offset);
}

// A null slot counts as a bare header. The directory-driven loader steps from block to block by
// this size, so it has to equal what the sink emitted.
uint32_t XpbWriter::SizeOf(const EntryBlock* block) {
  return block == nullptr ? EntryBlock::kHeaderSize : block->totalSize();
}

// The stored views are walked in one pass over the view list: asking for the n-th stored view
// for every n would scan the list from its start each time, and a file may define a great many.
int32_t XpbWriter::StoredViewCount() {
  int32_t count = 0;
  for (int32_t i = 0; i < database_.viewCount(); ++i) count += database_.viewStored(i) ? 1 : 0;
  return count;
}

void XpbWriter::WriteImage(SaveSink& sink) {
  Offsets at{};
  WriteHeader(sink);
  WriteBlockChunks(sink, at);
  at.indexDefinitions = OffsetOf(sink);
  WriteIndexDefinitions(sink);
  // The size tables reuse the chunks' tags. These zeros stop the sequential loader, which would
  // otherwise parse a size table as another chunk.
  WriteZeros(sink, xpb::kAreaEndSize);
  WriteSizeTables(sink, at);
  WriteZeros(sink, xpb::kAreaEndSize);
  WriteDirectory(sink, at);
}

void XpbWriter::VisitBlocks(SaveSink& sink) {
  Offsets at{};
  WriteHeader(sink);
  WriteBlockChunks(sink, at);
}

void XpbWriter::WriteHeader(SaveSink& sink) {
  sink.WriteBytes(xpb::kMagic, sizeof xpb::kMagic);
  WriteWord(sink, static_cast<uint32_t>(database_.properties_.count()));
  WriteWord(sink, static_cast<uint32_t>(database_.fieldDefinitions_.count()));
  WriteWord(sink, static_cast<uint32_t>(database_.recordSlots_.count()));
  // The padding fixes where the next word lands: the sequential loader seeks to it by a constant
  // offset.
  WriteZeros(sink, 20);
  WriteWord(sink, database_.highestFieldId_);
  WriteZeros(sink, 12);
}

void XpbWriter::WriteBlockChunks(SaveSink& sink, Offsets& at) {
  auto writeTable = [&sink](uint32_t tag, ExactArray<const EntryBlock*>& table) {
    WriteTag(sink, tag);
    WriteWord(sink, static_cast<uint32_t>(table.count()));
    // The sink gets the slot's address, so one that takes blocks over can change the pointer in
    // the table.
    for (int32_t i = 0; i < table.count(); ++i) sink.WriteEntryBlock(&table[i]);
  };
  at.properties = OffsetOf(sink);
  writeTable(xpb::kTagProperties, database_.properties_);
  at.fieldDefinitions = OffsetOf(sink);
  writeTable(xpb::kTagFieldDefinitions, database_.fieldDefinitions_);
  at.records = OffsetOf(sink);
  WriteTag(sink, xpb::kTagRecords);
  WriteWord(sink, static_cast<uint32_t>(database_.recordSlots_.count()));
  for (int32_t r = 0; r < database_.recordSlots_.count(); ++r) {
    EntryList& fields = database_.recordSlots_[r];
    // An empty slot still writes its count of 0, which keeps later records at their slot numbers.
    WriteWord(sink, static_cast<uint32_t>(fields.count()));
    for (int32_t f = 0; f < fields.count(); ++f) sink.WriteEntryBlock(&fields[f]);
  }
}

void XpbWriter::WriteIndexDefinitions(SaveSink& sink) {
  WriteTag(sink, xpb::kTagIndexDefinitions);
  WriteWord(sink, static_cast<uint32_t>(StoredViewCount()));
  for (int32_t i = 0; i < database_.viewCount(); ++i) {
    // Must be the same test as in StoredViewCount, since the loader reads as many definitions as
    // that count announced.
    if (!database_.viewStored(i)) continue;
    if (database_.viewMade(i)) {
      database_.viewAt(i)->WriteIndexDefinition(sink);
    } else {
      sink.WriteBytes(&xpb::kDefinitionEndLetter, 1);  // an empty definition stays one
    }
  }
}

void XpbWriter::WriteSizeTables(SaveSink& sink, Offsets& at) {
  auto writeSizes = [&sink](uint32_t tag, const ExactArray<const EntryBlock*>& table) {
    WriteTag(sink, tag);
    WriteWord(sink, static_cast<uint32_t>(table.count()));
    for (int32_t i = 0; i < table.count(); ++i) WriteWord(sink, SizeOf(table[i]));
  };
  at.fieldDefinitionSizes = OffsetOf(sink);
  writeSizes(xpb::kTagFieldDefinitions, database_.fieldDefinitions_);
  at.recordSizes = OffsetOf(sink);
  WriteTag(sink, xpb::kTagRecords);
  WriteWord(sink, static_cast<uint32_t>(database_.recordSlots_.count()));
  for (int32_t r = 0; r < database_.recordSlots_.count(); ++r) {
    const EntryList& fields = database_.recordSlots_[r];
    WriteWord(sink, static_cast<uint32_t>(fields.count()));
    for (int32_t f = 0; f < fields.count(); ++f) WriteWord(sink, SizeOf(fields[f]));
  }
  at.indexSizes = OffsetOf(sink);
  // Tag and count only: definitions get no sizes, as the loader parses them letter by letter.
  WriteTag(sink, xpb::kTagIndexDefinitions);
  WriteWord(sink, static_cast<uint32_t>(StoredViewCount()));
  at.propertySizes = OffsetOf(sink);
  writeSizes(xpb::kTagProperties, database_.properties_);
}

void XpbWriter::WriteDirectory(SaveSink& sink, const Offsets& at) {
  struct Entry {
    uint32_t tag, chunk, sizes;
  };
  const Entry entries[] = {
      {xpb::kTagFieldDefinitions, at.fieldDefinitions, at.fieldDefinitionSizes},
      {xpb::kTagRecords, at.records, at.recordSizes},
      {xpb::kTagIndexDefinitions, at.indexDefinitions, at.indexSizes},
      {xpb::kTagProperties, at.properties, at.propertySizes},
  };
  for (const Entry& entry : entries) {
    WriteTag(sink, entry.tag);
    WriteWord(sink, entry.chunk);
    WriteWord(sink, entry.sizes);
    WriteWord(sink, 0);
  }
  // The loader works back from the end: tag, count, then 4 entries of 16 bytes, so the directory
  // starts 72 bytes before the end.
  WriteWord(sink, sizeof entries / sizeof entries[0]);
  WriteTag(sink, xpb::kTagTrailer);
}

}  // namespace photobox
