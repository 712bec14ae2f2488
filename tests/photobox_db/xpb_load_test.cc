// Loading photo-box files in both forms: the worked example, the edge cases of the layout, and
// stored index definitions.
#include <gtest/gtest.h>

#include <cstring>

#include "photobox_db/engine_heap.h"
#include "photobox_db/not_term.h"
#include "photobox_db/record_view.h"
#include "tests/photobox_db/engine_fixture.h"

namespace {

using namespace testing_support;
using namespace std::string_literals;
using Fields = std::vector<std::pair<int32_t, std::string>>;

// The smallest useful file: one field definition (id 1, "Name") and one record holding field 1
// with the value "abc".
XpbContents Example() {
  // The other tests start from this value and change one thing, so its contents are baked into
  // their expectations: one record, one definition, and a highest field id of 1 that tells the two
  // forms apart.
  XpbContents c;
  c.fieldDefinitions = {{1, "Name"}};
  c.records = {XpbRecord{XpbField{1, "abc"}}};
  c.highestFieldId = 1;
  return c;
}

TEST(XpbLoad, WorkedExampleHasItsLayoutAndLoadsByBothForms) {
  XpbLayout at;
  // XpbImage also fills the offsets of the chunks. They are pinned as literals so that a change of
  // the writer shows up here, not as an odd loading failure. Chunks follow one another without
  // alignment: the field definitions take 93 - 72 = 21 bytes, so the records start at the odd
  // offset 93.
  std::string bytes = XpbImage(Example(), &at);
  ASSERT_EQ(bytes.size(), 272u);
  EXPECT_EQ(at.properties, 64u);
  EXPECT_EQ(at.fieldDefinitions, 72u);
  EXPECT_EQ(at.records, 93u);
  EXPECT_EQ(at.indexDefinitions, 116u);
  EXPECT_EQ(at.fieldDefinitionSizes, 140u);
  EXPECT_EQ(at.recordSizes, 152u);
  EXPECT_EQ(at.indexSizes, 168u);
  EXPECT_EQ(at.propertySizes, 176u);
  EXPECT_EQ(at.directory, 200u);

  // Declared before the databases so that it is destroyed after them; a mapped file cannot be
  // removed while its database is open.
  ScratchFolder dir;
  DatabasePtr byDirectory = OpenBytes(dir, bytes);
  // This copy needs a file name of its own, because the first file is still mapped and cannot be
  // created anew until that database closes.
  DatabasePtr sequential = OpenBytes(dir, WithoutTrailer(bytes), nullptr, "seq.xpb");
  ASSERT_TRUE(byDirectory);
  ASSERT_TRUE(sequential);
  EXPECT_TRUE(byDirectory->mapped()) << "the directory-driven form keeps the file mapped";
  EXPECT_FALSE(sequential->mapped());

  DatabaseSnapshot expected;
  expected.fieldDefinitions = {{1, std::string("Name\0", 5)}};
  expected.records = {Fields{{1, "abc"}}};
  // One expected snapshot serves both forms, so SameContents does not cover the highest field id,
  // which differs between them and is checked separately below.
  EXPECT_TRUE(Snapshot(*byDirectory).SameContents(expected));
  EXPECT_TRUE(Snapshot(*sequential).SameContents(expected));
  EXPECT_EQ(byDirectory->highestFieldId(), 0u) << "only the sequential form reads the header";
  EXPECT_EQ(sequential->highestFieldId(), 1u);
}

TEST(XpbLoad, RichFileLoadsTheSameByBothForms) {
  XpbContents c;
  c.fieldDefinitions = {{1, "Name"}, {5, "Comment"}, {-7, "Negative"}};
  // The value "4\0bytes" needs its explicit length of 7, since building it from the bare literal
  // would stop at the NUL after "4". It shows that values are carried by length.
  c.properties = {{"abc", "three"}, {"abcd", std::string("4\0bytes", 7)}, {"e", ""}};
  c.records = {XpbRecord{XpbField{1, "a.jpg"}, XpbField{5, "comment"}},
               std::nullopt,  // a deleted record keeps its index
               XpbRecord{std::nullopt, XpbField{5, ""}},
               XpbRecord{XpbField{1, std::string(1000, 'x')}}};
  c.indexDefinitions = {"nBy name\0Z"s, "Z"};
  c.highestFieldId = 5;
  std::string bytes = XpbImage(c);

  ScratchFolder dir;
  DatabasePtr byDirectory = OpenBytes(dir, bytes);
  DatabasePtr sequential = OpenBytes(dir, WithoutTrailer(bytes), nullptr, "seq.xpb");
  ASSERT_TRUE(byDirectory && sequential);
  DatabaseSnapshot loaded = Snapshot(*byDirectory);
  // Agreement between the two forms would not reveal a mistake they share, so the checks that
  // follow compare with literal values.
  EXPECT_TRUE(loaded.SameContents(Snapshot(*sequential)));

  ASSERT_EQ(loaded.records.size(), 4u);
  EXPECT_FALSE(loaded.records[1].has_value());
  // Both entries have length 0 and only the id separates them: 0 for the missing entry, 5 for a
  // field that is present but empty.
  EXPECT_EQ(*loaded.records[2], (Fields{{0, ""}, {5, ""}}))
      << "a missing entry comes back as field 0 of length 0";
  EXPECT_EQ(loaded.properties[1].second, std::string("4\0bytes", 7));
  EXPECT_EQ(loaded.storedViewNames, (std::vector<std::string>{"By name", "<none>"}));
  EXPECT_EQ(byDirectory->properties()[0]->key(), 4) << "three letters and a NUL";
  EXPECT_EQ(byDirectory->properties()[1]->key(), 8) << "four letters, a NUL and padding";
}

TEST(XpbLoad, EdgesOfTheLayout) {
  // The literal has 15 characters, and the length 16 takes in its terminating NUL, which is part
  // of the magic. That NUL is the byte at index 15 that badMagic overwrites.
  std::string magic(reinterpret_cast<const char*>("ZXF QRV LE0002\x1A"), 16);
  // 16 bytes of magic and 48 zero bytes make up the 64 byte header, matching the offset 64 of the
  // first chunk in the worked example.
  std::string header = magic + std::string(48, '\0');
  std::string example = XpbImage(Example());
  // The record count is compared only when the file is expected to open and does.
  struct Case {
    const char* name;
    std::string bytes;
    bool opens;
    int32_t records;
  };
  std::string dynaCountZero = example;
  // The count is the word 8 bytes before the end, at 272 - 8 = 264 in the example.
  PutWord(dynaCountZero, example.size() - 8, 0);
  std::string dynaCountNegative = example;
  PutWord(dynaCountNegative, example.size() - 8, 0xFFFFFFFF);
  std::string badMagic = example;
  badMagic[15] = 1;
  // A header of 64 bytes alone is refused, while 68 bytes open as an empty database. With a count
  // of 0 or below, the file opens with no records although the image still holds one, so such a
  // count does not lead to the sequential form as a directory mismatch does.
  for (const Case& c : std::vector<Case>{
           {"32 bytes without trailer", magic + std::string(16, 'x'), false, 0},
           {"header and four zero bytes", header + std::string(4, '\0'), true, 0},
           {"header alone", header, false, 0},
           {"trailer with count 0", dynaCountZero, true, 0},
           {"trailer with negative count", dynaCountNegative, true, 0},
           {"31 bytes", example.substr(0, 31), false, 0},
           {"magic with a wrong last byte", badMagic, false, 0},
           {"empty file", "", false, 0},
       }) {
    ScratchFolder dir;
    DatabasePtr db = OpenBytes(dir, c.bytes);
    EXPECT_EQ(db != nullptr, c.opens) << c.name;
    // The expectation above does not stop the test on failure, so the pointer is checked before
    // use and the remaining cases still run.
    if (db) {
      EXPECT_EQ(db->RecordCount(), c.records) << c.name;
    }
  }
  ScratchFolder dir;
  EXPECT_FALSE(photobox::OpenRecordDatabase((dir / "missing.xpb").c_str(), nullptr));
}

TEST(XpbLoad, DirectoryMismatchFallsBackToTheSequentialForm) {
  XpbLayout at;
  std::string bytes = XpbImage(Example(), &at);
  std::string otherTag = bytes;
  // Four bytes replace four, so every later offset and the trailer stay valid and only the tag
  // disagrees.
  otherTag.replace(at.recordSizes, 4, "ITEM");  // the size table carries another tag
  std::string otherCount = bytes;
  // The count follows the 4 byte tag. It now claims 2 sizes while the file holds one field
  // definition.
  PutWord(otherCount, at.fieldDefinitionSizes + 4, 2);

  for (const std::string& damaged : {otherTag, otherCount}) {
    ScratchFolder dir;
    DatabasePtr db = OpenBytes(dir, damaged);
    ASSERT_TRUE(db);
    // Both damaged images keep their trailer, so success alone would not tell which form read
    // them. Being unmapped and knowing the highest field id are the signs of the sequential form.
    EXPECT_FALSE(db->mapped());
    EXPECT_EQ(db->highestFieldId(), 1u) << "read by the sequential form";
    DatabaseSnapshot expected;
    expected.fieldDefinitions = {{1, std::string("Name\0", 5)}};
    expected.records = {Fields{{1, "abc"}}};
    EXPECT_TRUE(Snapshot(*db).SameContents(expected));
  }
}

TEST(XpbLoad, DirectoryDrivenFormCopiesNoValue) {
  XpbContents c = Example();
  // Field 5 has no definition in this file, yet its values can be read back below. Record 0 is the
  // example's own, so index 50 is one of these.
  for (int i = 0; i < 100; ++i) c.records.push_back(XpbRecord{XpbField{5, "comment"}});
  std::string bytes = XpbImage(c);
  ScratchFolder dir;
  WriteFileBytes(dir / "box.xpb", bytes);
  // Taken after the file is written and right before the open, so that the difference covers the
  // open alone. The count is compared again before GetRecord is called.
  uint64_t before = photobox::EngineHeap::AllocationCount();
  photobox::RecordDatabase* db = photobox::OpenRecordDatabase((dir / "box.xpb").c_str(), nullptr);
  ASSERT_NE(db, nullptr);
  EXPECT_EQ(photobox::EngineHeap::AllocationCount(), before);
  photobox::RecordHandle* record = db->GetRecord(50);
  uint32_t length;
  auto* value = static_cast<const char*>(record->GetField(5, &length));
  EXPECT_EQ(std::string(value, length), "comment");
  record->Release();
  db->Release();
}

TEST(XpbLoad, PrivateHeapLivesWhileAnyDatabaseIsOpen) {
  ScratchFolder dir;
  WriteFileBytes(dir / "box.xpb", XpbImage(Example()));
  std::string path = dir / "box.xpb";
  // The first open creates the heap, the second shares it, and the last release destroys it. The
  // later open must create another, which makes two creations in all. The test relies on no other
  // database being open meanwhile.
  uint64_t created = photobox::EngineHeap::CreationCount();
  auto* first = photobox::OpenRecordDatabase(path.c_str(), nullptr);
  auto* second = photobox::OpenRecordDatabase(path.c_str(), nullptr);
  ASSERT_TRUE(first && second) << "two opens of one file share it for reading";
  first->Release();
  EXPECT_TRUE(photobox::EngineHeap::Exists());
  second->Release();
  EXPECT_FALSE(photobox::EngineHeap::Exists());
  photobox::OpenRecordDatabase(path.c_str(), nullptr)->Release();
  EXPECT_EQ(photobox::EngineHeap::CreationCount(), created + 2);
}

TEST(XpbLoad, AMappedFileCannotBeChangedWhileOpen) {
  ScratchFolder dir;
  WriteFileBytes(dir / "box.xpb", XpbImage(Example()));
  DatabasePtr db(photobox::OpenRecordDatabase((dir / "box.xpb").c_str(), nullptr));
  ASSERT_TRUE(db && db->mapped());
  EXPECT_TRUE(platform::env().OpenFile(dir / "box.xpb", platform::OpenMode::kRead));
  EXPECT_FALSE(platform::env().OpenFile(dir / "box.xpb", platform::OpenMode::kCreate));
  EXPECT_FALSE(platform::env().RemoveFile(dir / "box.xpb"));
  db.reset();
  // The same call failed while the database was open, so success here shows that the open mapping
  // was what blocked it.
  EXPECT_TRUE(platform::env().RemoveFile(dir / "box.xpb"));
}

// An operand whose encoding is four bytes; the factory reads it back.
class TaggedOperand final : public photobox::ViewOperand {
 public:
  explicit TaggedOperand(std::string tag) : tag_(std::move(tag)) {}
  const std::string& tag() const { return tag_; }
  // The operand deletes itself, so it must come from new. The private destructor keeps it off the
  // stack and out of reach of a plain delete by outside code.
  void Release() override { delete this; }
  ViewOperand* Clone() override { return new TaggedOperand(tag_); }
  int Write(photobox::SaveSink&) override { return 1; }
  int DependsOn(int32_t) override { return 0; }
  int32_t Evaluate(photobox::RecordHandle*) override { return 1; }
  int32_t Compare(photobox::RecordHandle*, photobox::RecordHandle*) override { return 0; }
  int32_t CompareValues(const void*, uint32_t, const void*, uint32_t) override { return 0; }

 private:
  ~TaggedOperand() = default;
  std::string tag_;
};

class TaggedFactory : public photobox::OperandFactory {
 public:
  // Returns null both when fewer than four bytes can be read and for the tag "FAIL", which lets a
  // definition provoke a factory failure at will. The loader then gives up that definition and
  // those after it.
  photobox::ViewOperand* ReadOperand(photobox::OperandStream& stream) override {
    char tag[4];
    if (!stream.Read(tag, 4)) return nullptr;
    // The array has no terminating NUL, so the length is passed each time a string is built from
    // it.
    return std::string(tag, 4) == "FAIL" ? nullptr : new TaggedOperand(std::string(tag, 4));
  }
};

// The cast is unchecked, so pass only operands made by TaggedFactory, never the placeholder of a
// not term.
std::string Tagged(const photobox::ViewOperand* operand) {
  return static_cast<const TaggedOperand*>(operand)->tag();
}

// Returns the names of the views that survive loading, by either form. A null factory means that
// operands cannot be read.
std::vector<std::string> StoredNames(const std::vector<std::string>& definitions,
                                     photobox::OperandFactory* factory, bool sequential) {
  XpbContents c = Example();
  c.indexDefinitions = definitions;
  std::string bytes = XpbImage(c);
  ScratchFolder dir;
  DatabasePtr db = OpenBytes(dir, sequential ? WithoutTrailer(bytes) : bytes, factory);
  // An ASSERT macro cannot be used in a function that returns a value, so a failed open is
  // reported as a name that no case expects.
  if (!db) return {"<open failed>"};
  EXPECT_EQ(db->RecordCount(), 1) << "views never cost the records";
  return Snapshot(*db).storedViewNames;
}

TEST(IndexDefinitions, ReadByBothFormsWithTheirRules) {
  using Names = std::vector<std::string>;
  TaggedFactory factory;
  std::string longName(300, 'x');
  struct Case {
    const char* name;
    std::vector<std::string> definitions;
    photobox::OperandFactory* factory;
    Names expected;
  };
  // The cases separate two outcomes. An unknown letter costs one definition and loading goes on,
  // so "B" survives. An operand that cannot be read ends loading, so "C" is lost though it is well
  // formed. Names end at a NUL or after 255 characters: with exactly 255, no NUL follows and the
  // next byte is already the letter Z.
  for (const Case& c : std::vector<Case>{
           {"names only", {"nA\0Z"s, "nB\0Z"s}, nullptr, {"A", "B"}},
           {"an operand without a factory abandons the rest",
            {"nA\0Z"s, "Aabcdn\0Z"s, "nC\0Z"s},
            nullptr,
            {"A"}},
           {"an unknown letter drops one definition", {"nA\0?"s, "nB\0Z"s}, nullptr, {"B"}},
           {"a factory failure abandons the rest",
            {"nA\0Z"s, "AFAILZ"s, "nC\0Z"s},
            &factory,
            {"A"}},
           {"a definition running past the chunk", {"nA\0Z"s, "nB"s}, nullptr, {"A"}},
           {"a name is cut at 255 characters",
            {"n" + longName + "\0Z"s},
            nullptr,
            // the 256th 'x' is read as a letter, which drops the definition
            {}},
           {"a name of 255 characters is kept",
            {"n" + std::string(255, 'y') + "Z"},
            nullptr,
            {std::string(255, 'y')}},
       }) {
    EXPECT_EQ(StoredNames(c.definitions, c.factory, false), c.expected) << c.name;
    EXPECT_EQ(StoredNames(c.definitions, c.factory, true), c.expected) << c.name << " (seq)";
  }
}

// The definition reads as A "flat", O "orr_", X "xorx", a bare N, S "seco", E "grou", F "sort",
// then n with the name up to its NUL, and Z to close. A, O, X and N become filter terms in that
// order; S, E and F fill the secondary comparators, group key and sort comparator.
TEST(IndexDefinitions, OperandsAreReadByTheFactory) {
  TaggedFactory factory;
  XpbContents c = Example();
  // A not term has no operand of the client's: nothing follows its letter.
  c.indexDefinitions = {"AflatOorr_XxorxNSsecoEgrouFsortnViews\0Z"s};
  ScratchFolder dir;
  DatabasePtr db = OpenBytes(dir, XpbImage(c), &factory);
  ASSERT_TRUE(db);
  photobox::RecordView* view = db->StoredView(0);
  ASSERT_NE(view, nullptr);
  EXPECT_STREQ(view->Name(), "Views");
  ASSERT_EQ(view->filter().count(), 4);
  const char* expectedTags[] = {"flat", "orr_", "xorx"};
  // The operators of A, O and X have the values 0, 1 and 2, equal to their positions here. The
  // loop stops before the fourth term, whose operand is not a TaggedOperand.
  for (int32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(Tagged(view->filter()[i].operand), expectedTags[i]);
    EXPECT_EQ(static_cast<int32_t>(view->filter()[i].op), i);
  }
  // Compared by address: a not term holds the shared placeholder instead of null.
  EXPECT_EQ(view->filter()[3].operand, photobox::NotTermPlaceholder());
  EXPECT_EQ(view->filter()[3].op, photobox::FilterOperator::kNot);
  ASSERT_EQ(view->secondaryComparators().count(), 1);
  EXPECT_EQ(Tagged(view->secondaryComparators()[0]), "seco");
  EXPECT_EQ(Tagged(view->groupKey()), "grou");
  EXPECT_EQ(Tagged(view->sortComparator()), "sort");
  EXPECT_EQ(view->sortFieldId(), -1) << "the sort field is not part of a stored definition";
  EXPECT_TRUE(view->stale());
}

}  // namespace
