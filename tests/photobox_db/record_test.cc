// Records, record handles and the database's own tables, edited in memory.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/photobox_db/engine_fixture.h"

namespace {

using namespace testing_support;
using photobox::RecordHandle;
using Fields = std::vector<std::pair<int32_t, std::string>>;

// Releases a handle at the end of a scope.
struct HandleCloser {
  // unique_ptr runs its deleter only on a non-null pointer, so a HandlePtr holding GetRecord's
  // null for a missing record releases nothing.
  void operator()(RecordHandle* handle) const { handle->Release(); }
};
using HandlePtr = std::unique_ptr<RecordHandle, HandleCloser>;

// The string is built from pointer and length because a value carries no terminating NUL. An
// absent field reads as "<absent>", which keeps it apart from a present but empty one, read as "".
std::string Value(RecordHandle& record, int32_t fieldId) {
  uint32_t length;
  auto* value = static_cast<const char*>(record.GetField(fieldId, &length));
  return value == nullptr ? "<absent>" : std::string(value, length);
}

// Field 5 is the single byte "c" in every picture; SetFieldChangesOnlyWhatDiffers relies on that
// when it writes the same value back.
XpbRecord Picture(const std::string& name) { return {XpbField{1, name}, XpbField{5, "c"}}; }

// A database of n records, each holding fields 1 and 5; the file may be read in either form.
class RecordsTest : public testing::TestWithParam<bool> {
 protected:
  DatabasePtr Open(const XpbContents& c) {
    std::string bytes = XpbImage(c);
    // A true parameter cuts the trailer off the image, which leads the reader through the
    // sequential form; false keeps the whole image for the directory form.
    return OpenBytes(dir_, GetParam() ? WithoutTrailer(bytes) : bytes);
  }
  DatabasePtr OpenPictures(int n) {
    XpbContents c;
    c.fieldDefinitions = {{1, "Name"}, {5, "Comment"}};
    // Record i is named "p" plus i, so the name tells which slot a record came from.
    for (int i = 0; i < n; ++i) c.records.push_back(Picture("p" + std::to_string(i)));
    return Open(c);
  }
  // The databases are locals of the test bodies, so they are closed before the fixture destroys
  // this folder.
  ScratchFolder dir_;
};

TEST_P(RecordsTest, ReadAccessGivesNullForWhatIsNotThere) {
  XpbContents c;
  // Field 5 occurs twice, so a lookup by id has to choose: GetField and CopyField both give the
  // first, "first". Field 7 is present with no bytes, and slot 1 is a deleted record.
  c.records = {XpbRecord{XpbField{5, "first"}, XpbField{5, "second"}, XpbField{7, ""}},
               std::nullopt, XpbRecord{XpbField{1, "no NUL"}}};
  DatabasePtr db = Open(c);
  ASSERT_TRUE(db);
  EXPECT_EQ(db->RecordCount(), 3) << "a deleted slot still counts";
  EXPECT_EQ(db->GetRecord(1), nullptr);
  // The indices just outside the table of three slots, -1 and 3, give null like the deleted slot
  // 1.
  EXPECT_EQ(db->GetRecord(-1), nullptr);
  EXPECT_EQ(db->GetRecord(3), nullptr);

  HandlePtr record(db->GetRecord(0));
  EXPECT_EQ(Value(*record, 5), "first");
  // Preset to 99 so that a zero afterwards proves that the call wrote the length, for an empty
  // value and for an absent one alike.
  uint32_t length = 99;
  EXPECT_NE(record->GetField(7, &length), nullptr) << "present but empty";
  EXPECT_EQ(length, 0u);
  length = 99;
  EXPECT_EQ(record->GetField(9, &length), nullptr);
  EXPECT_EQ(length, 0u);

  // Seven x and a NUL. Copying 3 bytes of "first" overwrites indices 0 to 2 and leaves "firxxxx";
  // the NUL at index 7 is the buffer's own.
  char buffer[8] = "xxxxxxx";
  EXPECT_EQ(record->CopyField(5, buffer, 3), 1);
  EXPECT_STREQ(buffer, "firxxxx") << "no NUL is added";
  EXPECT_EQ(record->CopyField(9, buffer, 8), 0);
  // Both temporary handles live until the end of the full expression, so the record is still held
  // while Value copies its bytes.
  EXPECT_EQ(HandlePtr(db->GetRecord(2)) ? Value(*HandlePtr(db->GetRecord(2)), 1) : "", "no NUL");
}

TEST_P(RecordsTest, SetFieldChangesOnlyWhatDiffers) {
  DatabasePtr db = OpenPictures(1);
  ASSERT_TRUE(db);
  HandlePtr record(db->GetRecord(0));
  EXPECT_EQ(record->SetField(5, "c", 1), 0) << "the same bytes are not written again";
  EXPECT_FALSE(record->modified());
  // Field 9 does not exist yet, so there is nothing to remove and the result is 0.
  EXPECT_EQ(record->RemoveField(9), 0);
  EXPECT_EQ(record->SetField(5, "new comment", 11), 1);
  EXPECT_EQ(Value(*record, 5), "new comment");
  EXPECT_EQ(record->SetField(9, nullptr, 3), 1) << "no bytes means zero bytes";
  EXPECT_EQ(Value(*record, 9), std::string(3, '\0'));
  // Null with length 3 stands for three zero bytes, which field 9 now holds, so this second call
  // finds no difference.
  EXPECT_EQ(record->SetField(9, nullptr, 3), 0);
  EXPECT_TRUE(record->modified());
}

TEST_P(RecordsTest, ReleaseCompactsEmptyFieldSlots) {
  XpbContents c;
  c.records = {XpbRecord{XpbField{1, "a"}, XpbField{2, "b"}, XpbField{3, "c"}},
               XpbRecord{XpbField{7, "x"}, XpbField{8, "y"}, XpbField{9, "z"}}};
  DatabasePtr db = Open(c);
  ASSERT_TRUE(db);
  {
    HandlePtr record(db->GetRecord(0));
    // Removal leaves an empty slot between fields 1 and 3. The release at the end of this scope
    // closes the gap, so the slot count falls from 3 to 2.
    record->RemoveField(2);
  }
  EXPECT_EQ(*Snapshot(*db).records[0], (Fields{{1, "a"}, {3, "c"}}));
  EXPECT_EQ(db->recordSlot(0).count(), 2);

  // This handle stays open, so the slot emptied below is still in the table while FieldAt and
  // SetField work on it.
  HandlePtr record(db->GetRecord(1));
  record->RemoveField(8);
  // A value no field has, to show whether FieldAt wrote the id.
  int32_t id = -5;
  uint32_t length;
  auto* value = static_cast<const char*>(record->FieldAt(1, &id, &length));
  ASSERT_NE(value, nullptr) << "the empty slot is skipped";
  EXPECT_EQ(id, 9);
  EXPECT_EQ(std::string(value, length), "z");
  // Only fields 7 and 9 are left, so position 2 is past the end: the id stays as it was, while the
  // length is set to 0.
  id = -5;
  EXPECT_EQ(record->FieldAt(2, &id, &length), nullptr);
  EXPECT_EQ(id, -5);
  EXPECT_EQ(length, 0u);
  EXPECT_EQ(record->SetField(4, "w", 1), 1) << "a new field takes the first empty slot";
  // The slots now hold 7, 4 and 9, so position 1 is field 4 and no longer field 9. Equal pointers
  // show that both calls reach the same value.
  EXPECT_EQ(record->FieldAt(1, &id, &length), record->GetField(4, &length));
}

TEST_P(RecordsTest, NewRecordIsLiveAndReusesTheFirstFreeSlot) {
  DatabasePtr db = OpenPictures(5);
  ASSERT_TRUE(db);
  // Slots 3 and 4 behind it are live, so the table keeps its five slots and slot 2 becomes free
  // for reuse.
  db->DeleteRecord(2);
  EXPECT_EQ(db->RecordCount(), 5);
  EXPECT_EQ(db->GetRecord(2), nullptr);

  HandlePtr reused(db->NewRecord());
  EXPECT_EQ(reused->Index(), 2);
  // Slot 2 has been taken again, so the next record goes behind the last slot, at index 5.
  HandlePtr appended(db->NewRecord());
  EXPECT_EQ(appended->Index(), 5);
  reused.reset();
  appended.reset();
  HandlePtr blank(db->GetRecord(5));
  ASSERT_TRUE(blank) << "a record released without fields stays live";
  int32_t id;
  uint32_t length;
  EXPECT_EQ(blank->FieldAt(0, &id, &length), nullptr);
  EXPECT_EQ(db->recordSlot(5).count(), 1) << "one empty field slot keeps it live";
}

TEST_P(RecordsTest, DeletingTheLastRecordsTrimsTheSlotTable) {
  DatabasePtr db = OpenPictures(5);
  ASSERT_TRUE(db);
  // Slot 4 is still live, so the count stays 5. Deleting 4 next trims both 4 and 3, which leaves
  // slots 0 to 2.
  db->DeleteRecord(3);
  EXPECT_EQ(db->RecordCount(), 5);
  db->DeleteRecord(4);
  EXPECT_EQ(db->RecordCount(), 3) << "trailing empty slots go with the last one";
  // Indices outside the table, on either side, are ignored.
  db->DeleteRecord(7);
  db->DeleteRecord(-1);
  EXPECT_EQ(db->RecordCount(), 3);

  HandlePtr first(db->NewRecord());  // builds the free-slot list: nothing free below 3
  EXPECT_EQ(first->Index(), 3);
  // The free-slot list was built while nothing below 3 was free; the slot freed now must still be
  // found by the next NewRecord.
  db->DeleteRecord(0);
  HandlePtr second(db->NewRecord());
  EXPECT_EQ(second->Index(), 0);
}

TEST_P(RecordsTest, AHandleOutlivingItsTrimmedRecordIsHarmless) {
  DatabasePtr db = OpenPictures(2);
  ASSERT_TRUE(db);
  // A raw pointer, because the release has to happen at a chosen point, after the deletion.
  RecordHandle* record = db->GetRecord(1);
  record->SetField(5, "changed", 7);
  db->DeleteRecord(1);
  uint32_t length;
  EXPECT_EQ(record->GetField(5, &length), nullptr);
  record->Release();  // must not bring the deleted record back
  EXPECT_EQ(db->RecordCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(BothForms, RecordsTest, testing::Bool(),
                         [](const auto& info) { return info.param ? "Sequential" : "Directory"; });

class DatabaseTablesTest : public testing::Test {
 protected:
  void SetUp() override {
    XpbContents c;
    // The ids are out of order and "Name" occurs twice, with 7 before 5, so a lookup by name and a
    // walk by id give different answers.
    c.fieldDefinitions = {{3, "Date"}, {7, "Name"}, {5, "Name"}};
    c.properties = {{"owner", "me"}, {"size", "10"}};
    db_ = OpenBytes(dir_, XpbImage(c));
    // A fatal failure in SetUp keeps the test body from running, so the tests may use db_ without
    // checking it.
    ASSERT_TRUE(db_);
  }
  // Declared before db_ and so destroyed after it: the database closes its file before the folder
  // goes.
  ScratchFolder dir_;
  DatabasePtr db_;
};

TEST_F(DatabaseTablesTest, FieldDefinitions) {
  EXPECT_EQ(db_->FindFieldId("Name"), 5) << "the later of equal names wins";
  EXPECT_EQ(db_->FindFieldId("name"), -1) << "names are compared with their case";
  struct Case {
    int32_t from;
    const char* name;
    int32_t id;
  };
  // The call gives the smallest id not below the one passed in, whatever the file order: from 4 it
  // finds 5 although 7 comes first in the file, and 7 finds itself. The length includes the NUL.
  for (const Case& c : std::vector<Case>{{4, "Name", 5}, {0, "Date", 3}, {7, "Name", 7}}) {
    int32_t id = c.from;
    uint32_t length;
    const char* name = db_->NextFieldDefinition(&id, &length);
    ASSERT_NE(name, nullptr);
    EXPECT_STREQ(name, c.name);
    EXPECT_EQ(id, c.id);
    EXPECT_EQ(length, std::strlen(c.name) + 1);
  }
  int32_t id = 8;
  uint32_t length;
  EXPECT_EQ(db_->NextFieldDefinition(&id, &length), nullptr);

  // Id 3 is taken by "Date", so the definition is refused.
  EXPECT_EQ(db_->DefineField("Again", 3), 0);
  // As an unsigned number -2 is 0xFFFFFFFE, which is above the 7 that was the highest id until
  // now.
  EXPECT_EQ(db_->DefineField("Big", -2), 1);
  EXPECT_EQ(db_->highestFieldId(), 0xFFFFFFFEu) << "ids compare unsigned";
  EXPECT_EQ(db_->RenameField(3, "Taken"), 1);
  EXPECT_EQ(db_->FindFieldId("Taken"), 3);
  EXPECT_EQ(db_->RenameField(99, "None"), 0);
  // Three definitions from the file and "Big"; the refused definition and the two renames add
  // none.
  EXPECT_EQ(db_->FieldDefinitionCount(), 4);
  EXPECT_EQ(db_->ReservedFieldOperation(12), 0);
}

TEST_F(DatabaseTablesTest, Properties) {
  uint32_t length;
  auto* owner = static_cast<const char*>(db_->GetProperty("owner", &length));
  EXPECT_EQ(std::string(owner, length), "me");
  EXPECT_EQ(db_->GetProperty("Owner", &length), nullptr);
  EXPECT_EQ(length, 0u);

  EXPECT_EQ(db_->SetProperty("owner", "you", 3), 1);
  EXPECT_STREQ(db_->PropertyNameAt(0), "size");
  EXPECT_STREQ(db_->PropertyNameAt(1), "owner") << "a replaced property moves to the end";
  EXPECT_EQ(db_->PropertyNameAt(2), nullptr);
  EXPECT_EQ(db_->PropertyNameAt(-1), nullptr);
  // GetPropertyValue reports no length, so the test has to supply the 3 itself.
  EXPECT_EQ(std::string(static_cast<const char*>(db_->GetPropertyValue("owner")), 3), "you");

  EXPECT_EQ(db_->DeleteProperty("size"), 1);
  EXPECT_EQ(db_->DeleteProperty("size"), 0);
  // A property without bytes is present: its value pointer is not null, which sets it apart from a
  // missing one.
  EXPECT_EQ(db_->SetProperty("empty", nullptr, 0), 1);
  EXPECT_NE(db_->GetProperty("empty", &length), nullptr);
  EXPECT_EQ(length, 0u);
}

}  // namespace
