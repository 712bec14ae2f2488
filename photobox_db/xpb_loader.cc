#include "photobox_db/xpb_loader.h"

#include <cstring>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "photobox_db/entry_block.h"
#include "photobox_db/not_term.h"
#include "photobox_db/record_database.h"
#include "photobox_db/record_view.h"
#include "photobox_db/view_operand.h"
#include "photobox_db/xpb_format.h"

namespace photobox {
namespace {

constexpr uint32_t kWordSize = 4;
constexpr uint64_t kReadAhead = 4096;

// An operand reads its encoding through this, bounded by the end of the file.
class ReaderStream : public OperandStream {
 public:
  explicit ReaderStream(ByteReader& reader) : reader_(reader) {}
  int Read(void* destination, uint32_t length) override {
    return reader_.CopyBytes(destination, length) ? 1 : 0;
  }

 private:
  ByteReader& reader_;
};

// The block at the reader's position, if all of it lies inside the file and its length is a
// valid one; the reader does not move.
const EntryBlock* BlockInPlace(const ByteReader& reader) {
  uint32_t lengthWord;
  if (!reader.PeekU32At(reader.position() + kWordSize, &lengthWord)) return nullptr;
  if (lengthWord > EntryBlock::kMaxLength) return nullptr;
  if (reader.remaining() < uint64_t{EntryBlock::kHeaderSize} + lengthWord) return nullptr;
  return reinterpret_cast<const EntryBlock*>(reader.At(reader.position()));
}

// A property's key is the size of its name area, which must hold the name's NUL and fit in
// the block; otherwise its name and value cannot be told apart.
bool IsValidProperty(const EntryBlock* block) {
  uint32_t nameArea = static_cast<uint32_t>(block->key());
  return block->key() > 0 && nameArea <= block->length() &&
         std::memchr(block->value(), '\0', nameArea) != nullptr;
}

// What one index definition holds, gathered before its view is made, so that the view's
// tables are filled once rather than copied for every letter, and a definition that is
// abandoned or dropped makes no view at all. Operands not handed to a view are released.
struct PendingDefinition {
  std::vector<FilterTerm> filter;
  std::vector<ViewOperand*> secondaryComparators;
  ViewOperand* groupKey = nullptr;
  ViewOperand* sortComparator = nullptr;
  std::optional<std::string> name;

  PendingDefinition() = default;
  PendingDefinition(const PendingDefinition&) = delete;
  PendingDefinition& operator=(const PendingDefinition&) = delete;
  ~PendingDefinition() {
    for (const FilterTerm& term : filter) term.operand->Release();
    for (ViewOperand* operand : secondaryComparators) operand->Release();
    Replace(groupKey, nullptr);
    Replace(sortComparator, nullptr);
  }

  static void Replace(ViewOperand*& slot, ViewOperand* operand) {
    if (slot != nullptr) slot->Release();
    slot = operand;
  }

  // Three nots in a row act as one and four as two (a not gives 0 or 1, whatever it is given),
  // so a run of them never needs more than two terms.
  void AddNot() {
    size_t n = filter.size();
    bool afterTwoNots = n >= 2 && filter[n - 1].op == FilterOperator::kNot &&
                        filter[n - 2].op == FilterOperator::kNot;
    if (afterTwoNots) {
      filter.pop_back();  // the placeholder needs no release
    } else {
      filter.push_back({NotTermPlaceholder(), FilterOperator::kNot});
    }
  }

  bool empty() const {
    return filter.empty() && secondaryComparators.empty() && groupKey == nullptr &&
           sortComparator == nullptr && !name;
  }

  RecordView* MakeView(RecordDatabase& database) {
    RecordView* view = RecordView::Create(&database);
    view->AppendFilterTerms(filter.data(), static_cast<int32_t>(filter.size()));
    filter.clear();
    view->AppendSecondaryComparators(secondaryComparators.data(),
                                     static_cast<int32_t>(secondaryComparators.size()));
    secondaryComparators.clear();
    view->SetGroupKey(std::exchange(groupKey, nullptr));
    view->SetSortComparator(std::exchange(sortComparator, nullptr));
    if (name) view->SetName(name->c_str());
    return view;
  }
};

// Whether count items of at least itemSize bytes each can follow in the reader: counts from
// the file are checked before anything is allocated for them.
bool CountFits(int32_t count, uint64_t itemSize, const ByteReader& reader) {
  return count >= 0 && uint64_t(count) * itemSize <= reader.remaining();
}

}  // namespace

bool XpbLoader::HasValidHeader(const unsigned char* data, uint64_t size) {
  return size >= xpb::kMinimumFileSize && std::memcmp(data, xpb::kMagic, sizeof xpb::kMagic) == 0;
}

bool XpbLoader::HasTrailer(const unsigned char* data, uint64_t size) {
  uint32_t tag;
  return ByteReader(data, size).PeekU32At(size - kWordSize, &tag) && tag == xpb::kTagTrailer;
}

XpbLoader::~XpbLoader() { Discard(); }

bool XpbLoader::AddTableBlock(uint32_t tag, const EntryBlock* block) {
  if (tag == xpb::kTagProperties) {
    if (!IsValidProperty(block)) return false;
    properties_.push_back(block);
  } else {
    fieldDefinitions_.push_back(block);
  }
  return true;
}

void XpbLoader::Commit() {
  for (auto [table, blocks] : {std::pair{&database_.fieldDefinitions_, &fieldDefinitions_},
                               std::pair{&database_.properties_, &properties_}}) {
    table->Insert(table->count(), static_cast<int32_t>(blocks->size()), blocks->data());
    blocks->clear();
  }
}

void XpbLoader::Discard() {
  for (std::vector<const EntryBlock*>* blocks : {&fieldDefinitions_, &properties_}) {
    for (const EntryBlock* block : *blocks) database_.FreeBlock(block);
    blocks->clear();
  }
}

// Directory-driven form.

LoadResult XpbLoader::LoadByDirectory(const unsigned char* data, uint64_t size) {
  ByteReader file(data, size);
  uint32_t countWord;
  if (!file.PeekU32At(size - xpb::kTrailerSize, &countWord)) return LoadResult::kFailed;
  int32_t entries = static_cast<int32_t>(countWord);
  if (entries <= 0) return LoadResult::kLoaded;
  uint64_t directorySize = uint64_t(entries) * xpb::kDirectoryEntrySize;
  if (directorySize > size - xpb::kTrailerSize) return LoadResult::kFailed;
  uint64_t directory = size - xpb::kTrailerSize - directorySize;
  LoadResult result = LoadEntries(file, directory, entries);
  if (result == LoadResult::kLoaded) Commit();
  if (result == LoadResult::kMismatch) Discard();  // while the blocks' file is still mapped
  return result;
}

LoadResult XpbLoader::LoadEntries(const ByteReader& file, uint64_t directory, int32_t entries) {
  const unsigned char* data = file.At(0);
  uint64_t size = file.size();
  std::set<uint32_t> tagsSeen;
  for (int32_t k = 0; k < entries; ++k) {
    uint64_t entry = directory + uint64_t(k) * xpb::kDirectoryEntrySize;
    uint32_t tag = 0, dataOffset = 0, sizeOffset = 0;
    file.PeekU32At(entry, &tag);
    file.PeekU32At(entry + 4, &dataOffset);
    file.PeekU32At(entry + 8, &sizeOffset);
    uint32_t dataTag, sizeTag, dataCount, sizeCount;
    if (!file.PeekU32At(dataOffset, &dataTag) || !file.PeekU32At(sizeOffset, &sizeTag) ||
        !file.PeekU32At(uint64_t{dataOffset} + 4, &dataCount) ||
        !file.PeekU32At(uint64_t{sizeOffset} + 4, &sizeCount)) {
      return LoadResult::kFailed;
    }
    if (dataTag != tag || sizeTag != tag || dataCount != sizeCount) return LoadResult::kMismatch;
    // A directory names each chunk once; one that repeats a chunk is no directory of ours, and
    // following it would load the same chunk again and again.
    if (!tagsSeen.insert(tag).second) return LoadResult::kMismatch;

    ByteReader chunk(data, size, uint64_t{dataOffset} + 8);
    ByteReader sizes(data, size, uint64_t{sizeOffset} + 8);
    int32_t count = static_cast<int32_t>(dataCount);
    LoadResult result = LoadResult::kLoaded;
    if (tag == xpb::kTagFieldDefinitions || tag == xpb::kTagProperties) {
      result = LoadBlockTableByDirectory(tag, chunk, sizes, count);
    } else if (tag == xpb::kTagRecords) {
      result = LoadRecordsByDirectory(chunk, sizes, count);
    } else if (tag == xpb::kTagIndexDefinitions) {
      ByteReader definitions(data, size, uint64_t{dataOffset} + 4);
      ReadIndexDefinitions(definitions);  // an abandoned chunk does not stop the load
    }
    if (result != LoadResult::kLoaded) return result;
  }
  return LoadResult::kLoaded;
}

LoadResult XpbLoader::LoadBlockTableByDirectory(uint32_t tag, ByteReader& data, ByteReader& sizes,
                                                int32_t count) {
  if (!CountFits(count, kWordSize, sizes)) return LoadResult::kFailed;
  for (int32_t i = 0; i < count; ++i) {
    uint32_t blockSize = 0;
    sizes.ReadU32(&blockSize);
    const EntryBlock* block = BlockInPlace(data);
    if (block == nullptr || !AddTableBlock(tag, block)) return LoadResult::kFailed;
    // The size table only locates the blocks; the next one starts this many bytes on.
    if (i + 1 < count && !data.Skip(blockSize)) return LoadResult::kFailed;
  }
  return LoadResult::kLoaded;
}

LoadResult XpbLoader::LoadRecordsByDirectory(ByteReader& data, ByteReader& sizes, int32_t count) {
  if (!CountFits(count, kWordSize, sizes)) return LoadResult::kFailed;
  GrowableArray<EntryList>& slots = database_.recordSlots_;
  slots.Reserve(slots.count() + count);
  for (int32_t slot = 0; slot < count; ++slot) {
    int32_t blocks;
    if (!sizes.ReadI32(&blocks) || !CountFits(blocks, kWordSize, sizes)) {
      return LoadResult::kFailed;
    }
    if (!data.Skip(kWordSize)) return LoadResult::kFailed;  // the chunk's own block count
    // The length words are read in file order: asking for the bytes a page ahead keeps the
    // memory busy while this record's words are checked.
    if (data.remaining() > kReadAhead) __builtin_prefetch(data.At(data.position() + kReadAhead));
    if (blocks == 0) {
      slots.Append(EntryList());  // an empty slot: a deleted record
      continue;
    }
    void* memory = database_.loadedLists_.Allocate(EntryList::BytesFor(blocks));
    slots.Append(EntryList::InPlace(memory, blocks));
    EntryList& fields = slots[slots.count() - 1];
    for (int32_t j = 0; j < blocks; ++j) {
      uint32_t blockSize = 0;
      sizes.ReadU32(&blockSize);
      // Every block's length word is checked now, as the sequential form checks it: a value
      // that could not be read must stop the open, not drop out of the records unseen. The
      // value itself is neither read nor copied.
      if ((fields[j] = BlockInPlace(data)) == nullptr) return LoadResult::kFailed;
      if (!data.Skip(blockSize)) return LoadResult::kFailed;
    }
  }
  return LoadResult::kLoaded;
}

// Sequential form.

LoadResult XpbLoader::LoadSequentially(const unsigned char* data, uint64_t size) {
  ByteReader reader(data, size, sizeof xpb::kMagic);
  uint32_t highestFieldId;
  if (!reader.Seek(xpb::kHighestFieldIdOffset) || !reader.ReadU32(&highestFieldId) ||
      !reader.Seek(xpb::kHeaderSize)) {
    return LoadResult::kFailed;
  }
  database_.highestFieldId_ = highestFieldId;
  for (;;) {
    uint32_t tag;
    if (!reader.ReadU32(&tag)) return LoadResult::kFailed;
    bool ok = true;
    if (tag == xpb::kTagFieldDefinitions || tag == xpb::kTagProperties) {
      ok = ReadBlockTable(tag, reader);
    } else if (tag == xpb::kTagRecords) {
      ok = ReadRecords(reader);
    } else if (tag == xpb::kTagIndexDefinitions) {
      // The engine writes this chunk last: after an abandoned one nothing else can be trusted
      // to be a chunk, and everything before it is complete.
      if (ReadIndexDefinitions(reader) == IndexResult::kAbandoned) break;
    } else {
      break;  // the zero bytes that end the data area
    }
    if (!ok) return LoadResult::kFailed;
  }
  Commit();
  return LoadResult::kLoaded;
}

const EntryBlock* XpbLoader::CopyBlock(ByteReader& reader) {
  int32_t key;
  uint32_t length;
  const unsigned char* value;
  if (!reader.ReadI32(&key) || !reader.ReadU32(&length) || length > EntryBlock::kMaxLength ||
      !reader.ReadBytes(length, &value)) {
    return nullptr;
  }
  return EntryBlock::Create(key, value, length);
}

bool XpbLoader::ReadBlockTable(uint32_t tag, ByteReader& reader) {
  int32_t count;
  if (!reader.ReadI32(&count) || !CountFits(count, EntryBlock::kHeaderSize, reader)) return false;
  for (int32_t i = 0; i < count; ++i) {
    const EntryBlock* block = CopyBlock(reader);
    if (block == nullptr) return false;
    if (!AddTableBlock(tag, block)) {
      database_.FreeBlock(block);
      return false;
    }
  }
  return true;
}

bool XpbLoader::ReadRecords(ByteReader& reader) {
  int32_t count;
  if (!reader.ReadI32(&count) || !CountFits(count, kWordSize, reader)) return false;
  GrowableArray<EntryList>& slots = database_.recordSlots_;
  slots.Reserve(slots.count() + count);
  for (int32_t slot = 0; slot < count; ++slot) {
    int32_t blocks;
    if (!reader.ReadI32(&blocks) || !CountFits(blocks, EntryBlock::kHeaderSize, reader)) {
      return false;
    }
    slots.Append(EntryList());
    if (blocks == 0) continue;
    EntryList& fields = slots[slots.count() - 1];
    fields.Insert(0, blocks, nullptr);
    for (int32_t j = 0; j < blocks; ++j) {
      if ((fields[j] = CopyBlock(reader)) == nullptr) return false;
    }
  }
  return true;
}

// Index definitions.

XpbLoader::IndexResult XpbLoader::ReadIndexDefinitions(ByteReader& reader) {
  int32_t count;
  if (!reader.ReadI32(&count)) return IndexResult::kAbandoned;
  // Each definition takes at least its end letter: room for them all at once, when the file
  // can hold that many, rather than growing the view list again and again.
  if (CountFits(count, 1, reader)) database_.views_.Reserve(database_.views_.count() + count);
  for (int32_t i = 0; i < count; ++i) {
    if (!ReadIndexDefinition(reader)) return IndexResult::kAbandoned;
  }
  return IndexResult::kComplete;
}

bool XpbLoader::ReadIndexDefinition(ByteReader& reader) {
  PendingDefinition definition;
  for (;;) {
    unsigned char letter;
    if (!reader.ReadByte(&letter)) return false;
    const char* filter = letter != 0 ? std::strchr(xpb::kFilterLetters, letter) : nullptr;
    if (letter == xpb::kFilterLetters[static_cast<int32_t>(FilterOperator::kNot)]) {
      // A not term's operand writes nothing, so nothing of it follows the letter: asking the
      // factory would hand it the next element's bytes.
      definition.AddNot();
      continue;
    }
    bool isOperand = filter != nullptr || letter == xpb::kSecondaryComparatorLetter ||
                     letter == xpb::kGroupKeyLetter || letter == xpb::kSortComparatorLetter;
    if (isOperand) {
      if (operandFactory_ == nullptr) return false;
      ReaderStream stream(reader);
      ViewOperand* operand = operandFactory_->ReadOperand(stream);
      if (operand == nullptr) return false;
      if (filter != nullptr) {
        definition.filter.push_back(
            {operand, static_cast<FilterOperator>(filter - xpb::kFilterLetters)});
      } else if (letter == xpb::kSecondaryComparatorLetter) {
        definition.secondaryComparators.push_back(operand);
      } else if (letter == xpb::kGroupKeyLetter) {
        definition.Replace(definition.groupKey, operand);
      } else {
        definition.Replace(definition.sortComparator, operand);
      }
    } else if (letter == xpb::kViewNameLetter) {
      std::string name;
      unsigned char c;
      while (name.size() < xpb::kMaxViewNameLength) {
        if (!reader.ReadByte(&c)) return false;
        if (c == '\0') break;
        name += static_cast<char>(c);
      }
      definition.name = std::move(name);
    } else if (letter == xpb::kDefinitionEndLetter) {
      if (definition.empty()) {
        database_.views_.Append({nullptr, 1});  // made when first asked for
      } else {
        database_.SetViewStored(definition.MakeView(database_), true);
      }
      return true;
    } else {
      return true;  // an unknown letter drops this definition only
    }
  }
}

}  // namespace photobox
