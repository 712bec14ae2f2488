// Photo-box files come from other machines and old disks: a damaged one must open cleanly or
// fail cleanly, never crash, hang or read outside the file (the host build checks the last
// under AddressSanitizer).
#include <gtest/gtest.h>

#include "tests/photobox_db/engine_fixture.h"

namespace {

using namespace testing_support;
using photobox::RecordHandle;

XpbContents Sample() {
  XpbContents c;
  c.fieldDefinitions = {{1, "Name"}, {5, "Comment"}};
  c.properties = {{"abc", "v"}, {"long name", "value"}};
  c.records = {XpbRecord{XpbField{1, "a.jpg"}, XpbField{5, "comment"}}, std::nullopt,
               XpbRecord{std::nullopt, XpbField{1, "b.jpg"}}};
  c.indexDefinitions = {std::string("nView\0Z", 7)};
  c.highestFieldId = 5;
  return c;
}

// Opens the bytes and, when that succeeds, reads everything, so that a bad pointer is used.
bool OpensAndReads(const ScratchFolder& dir, const std::string& bytes) {
  DatabasePtr db = OpenBytes(dir, bytes);
  if (db) Snapshot(*db);
  return db != nullptr;
}

TEST(BrokenFiles, EveryTruncationOpensOrFailsCleanly) {
  ScratchFolder dir;
  for (const std::string& whole : {XpbImage(Sample()), WithoutTrailer(XpbImage(Sample()))}) {
    for (size_t length = 0; length < whole.size(); ++length) {
      OpensAndReads(dir, whole.substr(0, length));
    }
    EXPECT_TRUE(OpensAndReads(dir, whole));
  }
}

TEST(BrokenFiles, FlippedStructureBytesOpenOrFailCleanly) {
  XpbLayout at;
  std::string whole = XpbImage(Sample(), &at);
  // Every byte of the header's counts, the chunk heads, the size area and the directory: the
  // words a loader trusts to find its way.
  std::vector<size_t> offsets;
  for (size_t i = 16; i < 64; ++i) offsets.push_back(i);
  for (uint32_t chunk : {at.properties, at.fieldDefinitions, at.records, at.indexDefinitions}) {
    for (size_t i = chunk; i < chunk + 24 && i < whole.size(); ++i) offsets.push_back(i);
  }
  for (size_t i = at.fieldDefinitionSizes; i < whole.size(); ++i) offsets.push_back(i);

  ScratchFolder dir;
  for (const std::string& original : {whole, WithoutTrailer(whole)}) {
    for (size_t offset : offsets) {
      if (offset >= original.size() - 4 && original != whole) continue;
      for (unsigned char flip : {0x01, 0x80, 0xFF}) {
        std::string damaged = original;
        damaged[offset] = static_cast<char>(damaged[offset] ^ flip);
        OpensAndReads(dir, damaged);
      }
    }
  }
}

TEST(BrokenFiles, ImpossibleCountsAndLengthsFailTheOpen) {
  XpbLayout at;
  std::string whole = XpbImage(Sample(), &at);
  uint32_t firstDefinition = at.fieldDefinitions + 8;
  uint32_t firstRecord = at.records + 8;
  struct Case {
    const char* name;
    size_t offset;
    uint32_t value;
  };
  for (const Case& c : std::vector<Case>{
           {"bit 31 in a value length", firstDefinition + 4, 0x80000005},
           {"a length past the end", firstDefinition + 4, 0x7FFFFFFF},
           {"negative record count", at.records + 4, 0xFFFFFFFF},
           {"negative block count in a record", firstRecord, 0xFFFFFFFE},
           {"huge definition count", at.fieldDefinitions + 4, 0x7FFFFFFF},
           {"a property name area larger than its block", at.properties + 8, 0x100},
       }) {
    ScratchFolder dir;
    std::string sequential = WithoutTrailer(whole);
    PutWord(sequential, c.offset, c.value);
    EXPECT_FALSE(OpensAndReads(dir, sequential)) << c.name;
  }
  for (const Case& c : std::vector<Case>{
           {"directory larger than the file", whole.size() - 8, 0x10000000},
           {"chunk offset outside the file", at.directory + 4, 0xFFFFFF00},
           {"size table offset outside the file", at.directory + 8, 0x7FFFFFF0},
           {"bit 31 in a size-table length", at.recordSizes + 12, 0x80000010},
           {"negative blocks in the size table", at.recordSizes + 8, 0xFFFFFFFF},
       }) {
    ScratchFolder dir;
    std::string byDirectory = whole;
    PutWord(byDirectory, c.offset, c.value);
    OpensAndReads(dir, byDirectory);  // some fall back to the sequential form and open
  }
  ScratchFolder dir;
  std::string outside = whole;
  PutWord(outside, whole.size() - 8, 0x10000000);
  EXPECT_FALSE(OpensAndReads(dir, outside)) << "a directory that cannot be in the file";
}

// A value that cannot be read must stop the open in both forms, so that the extraction reports
// the box instead of migrating it without that record.
TEST(BrokenFiles, ADamagedValueFailsTheOpenInBothForms) {
  XpbLayout at;
  std::string whole = XpbImage(Sample(), &at);
  // Record 0 is field 1 "a.jpg" then field 5 "comment"; damage the second block's length.
  size_t commentLength = at.records + 8 + 4 + (8 + 5) + 4;
  for (uint32_t length : {0x80000007u, 0x7FFFFFF0u}) {
    std::string damaged = whole;
    PutWord(damaged, commentLength, length);
    ScratchFolder dir;
    EXPECT_FALSE(OpenBytes(dir, damaged)) << std::hex << length << " by the directory";
    EXPECT_FALSE(OpenBytes(dir, WithoutTrailer(damaged))) << std::hex << length << " in order";
  }
}

// Small files that describe very many items must still open in time proportional to their
// size: a quadratic step would take minutes here.
TEST(BrokenFiles, ManyItemsFromLittleBytesLoadInLinearTime) {
  XpbLayout at;
  std::string sample = XpbImage(Sample(), &at);

  // One definition block, located 200,000 times by a size table of zero sizes.
  constexpr uint32_t kCount = 200000;
  std::string header = sample.substr(0, 64);
  std::string chunk = "ITEM" + Word(kCount) + Word(1) + Word(5) + std::string("Name\0", 5);
  std::string sizes = "ITEM" + Word(kCount) + std::string(4 * size_t{kCount}, '\0');
  std::string directory = "ITEM" + Word(64) + Word(64 + chunk.size()) + Word(0);
  std::string manyDefinitions = header + chunk + sizes + directory + Word(1) + "DYNA";
  ScratchFolder dir;
  DatabasePtr db = OpenBytes(dir, manyDefinitions);
  ASSERT_TRUE(db);
  EXPECT_EQ(db->FieldDefinitionCount(), static_cast<int32_t>(kCount));

  // A directory that names its chunks again and again is no directory: the file is read from
  // the front instead, once.
  std::string entries = sample.substr(at.directory, 64);
  std::string repeated = sample.substr(0, at.directory);
  for (int i = 0; i < 2000; ++i) repeated += entries;
  repeated += Word(4 * 2000) + "DYNA";
  db = OpenBytes(dir, repeated, nullptr, "repeated.xpb");
  ASSERT_TRUE(db);
  EXPECT_FALSE(db->mapped());
  EXPECT_TRUE(Snapshot(*db).SameContents(Snapshot(*OpenBytes(dir, sample, nullptr, "s.xpb"))));
}

}  // namespace
