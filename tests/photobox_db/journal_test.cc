// Undo and redo: the change journal on its own, then the database's changes taken back and
// made again through it.
#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

#include "photobox_db/change_journal.h"
#include "photobox_db/record_view.h"
#include "tests/photobox_db/engine_fixture.h"

namespace {

using namespace testing_support;
using photobox::ChangeJournal;
using photobox::PlaybackResult;
using photobox::RecordHandle;

// The journal class.

TEST(ChangeJournal, KeepsOnlyTheFirstValueOfAFieldWithinAStep) {
  ChangeJournal journal(1 << 20);
  struct Case {
    int32_t a, b, recorded;
    const char* why;
  };
  // The order matters: all cases go into one open step, and a case's result depends on the entries
  // before it. The second is refused only because the first was recorded, and field 7 of record 2
  // only because that record's creation stands just above it.
  const Case cases[] = {
      {0, 5, 1, "the field's first value in the step"},
      {0, 5, 0, "the same field again"},
      {1, 5, 1, "the same field of another record"},
      {0, 6, 1, "another field of the same record"},
      {2, photobox::kJournalRecordCreated, 1, "a record's creation"},
      {2, 7, 0, "a field of a record created in this step"},
      {photobox::kJournalClientEntry, 0, 1, "a client entry"},
      {photobox::kJournalClientEntry, 0, 1, "client entries are all kept"},
      {3, photobox::kJournalRecordDeleted, 1, "a deletion"},
      {3, photobox::kJournalRecordDeleted, 1, "codes are never taken for duplicates"},
  };
  for (const Case& c : cases) EXPECT_EQ(journal.Record(c.a, c.b, "v", 1), c.recorded) << c.why;
  EXPECT_EQ(journal.CloseStep(9), 1);
  EXPECT_EQ(journal.Record(0, 5, "v", 1), 1) << "a closed step is not searched";

  ChangeJournal longStep(1 << 20);
  // The bound is inclusive, so the loop leaves one entry more than the window holds: with a window
  // of 64, records 0 to 64 make 65 entries. Record 0 is then just outside the window and record 1
  // is the oldest one inside.
  for (int32_t record = 0; record <= ChangeJournal::kDuplicateWindow; ++record) {
    longStep.Record(record, 1, nullptr, 0);
  }
  // This check comes first because a refused entry adds nothing; the window has not moved when
  // record 0 is tried next.
  EXPECT_EQ(longStep.Record(1, 1, nullptr, 0), 0) << "within the newest 64 entries";
  EXPECT_EQ(longStep.Record(0, 1, nullptr, 0), 1) << "beyond them";
}

TEST(ChangeJournal, TrimsOldStepsByBytesButKeepsTwoStepsAndTheOpenOneWhole) {
  const std::string value(26, 'v');  // an entry then costs 26 + 24 = 50 bytes
  auto record = [&](ChangeJournal& journal, int32_t field) {
    return journal.Record(0, field, value.data(), static_cast<uint32_t>(value.size()));
  };
  // The entries up to the first check cost 100 bytes in step 1, 50 in step 2 and 50 in the open
  // step, which is 200 in all. Only the 150 of the two closed steps count as closed bytes.
  ChangeJournal journal(200);
  record(journal, 1);
  record(journal, 2);
  journal.CloseStep(1);
  record(journal, 1);
  journal.CloseStep(2);
  record(journal, 1);
  EXPECT_EQ(journal.stepCount(), 3) << "exactly at the capacity";
  EXPECT_EQ(journal.closedBytes(), 150u);

  // The fifth entry brings the total to 250, over the capacity of 200. Dropping step 1 whole frees
  // 100 bytes and leaves 50 closed and 100 open. Position 0 is now the open step, so mark 2 is
  // found at position 1.
  record(journal, 2);
  EXPECT_EQ(journal.stepCount(), 2);
  EXPECT_EQ(journal.droppedSteps(), 1);
  EXPECT_EQ(journal.closedBytes(), 50u);
  EXPECT_EQ(journal.StepMark(1), 2) << "the oldest step went";

  // Eight more entries make ten in the open step, 500 bytes. That alone exceeds the capacity, yet
  // the closed step behind it stays as well.
  for (int32_t field = 3; field <= 10; ++field) record(journal, field);
  EXPECT_EQ(journal.stepCount(), 2) << "never fewer than two steps";
  EXPECT_EQ(journal.newestStepBytes(), 500u) << "the open step is kept whole";
}

TEST(ChangeJournal, PopHandsOutTheNewestStepNewestFirstAndThenRemovesIt) {
  ChangeJournal journal(1000);
  journal.Record(0, 1, "old", 3);
  EXPECT_EQ(journal.CurrentMark(), -1) << "an open step has no mark";
  journal.CloseStep(7);
  EXPECT_EQ(journal.CloseStep(8), 0) << "already closed";
  journal.Record(1, 2, "x", 1);
  journal.Record(photobox::kJournalClientEntry, 0, nullptr, 0);
  EXPECT_EQ(journal.StepMark(1), 7);
  EXPECT_EQ(journal.StepMark(2), -1);
  // The closed step costs 3 + 24 = 27 bytes; the two entries of the open step are not counted.
  EXPECT_EQ(journal.closedBytes(), 27u);

  std::vector<std::tuple<int32_t, int32_t, std::string>> popped;
  int32_t a, b;
  const unsigned char* value;
  uint32_t length;
  // Pop returns 0 at the end of a step, not only at the end of the journal, so this loop plays
  // back the open step alone and leaves step 7 for later.
  while (journal.Pop(&a, &b, &value, &length)) {
    popped.emplace_back(a, b, std::string(reinterpret_cast<const char*>(value), length));
  }
  EXPECT_EQ(popped, (decltype(popped){{photobox::kJournalClientEntry, 0, ""}, {1, 2, "x"}}));
  EXPECT_EQ(journal.stepCount(), 1) << "the exhausted step is removed";
  EXPECT_EQ(journal.CurrentMark(), 7);
  // Step 7 is closed but has become the newest step, and the count covers only the steps behind
  // the newest.
  EXPECT_EQ(journal.closedBytes(), 0u);

  ASSERT_EQ(journal.Pop(&a, &b, &value, &length), 1);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(value), length), "old");
  // The first 0 marks the end of step 7, the second an empty journal.
  EXPECT_EQ(journal.Pop(&a, &b, &value, &length), 0);
  EXPECT_EQ(journal.Pop(&a, &b, &value, &length), 0);
  EXPECT_EQ(journal.stepCount(), 0);
  EXPECT_EQ(journal.droppedSteps(), 0) << "played back, not dropped";
}

TEST(ChangeJournal, SuspensionRefusesAndANewEntryClearsTheLinkedJournalOnce) {
  ChangeJournal redo(1000);
  // The second argument links the redo journal, which the first entry accepted here will empty.
  ChangeJournal undo(1000, &redo);
  redo.Record(0, 1, nullptr, 0);
  {
    photobox::JournalSuspension outer(undo);
    { photobox::JournalSuspension inner(undo); }
    EXPECT_TRUE(undo.suspended()) << "the inner suspension puts back the outer one";
    EXPECT_EQ(undo.Record(0, 1, nullptr, 0), 0);
    EXPECT_EQ(undo.CloseStep(1), 0);
    EXPECT_EQ(redo.stepCount(), 1) << "a refused entry clears nothing";
  }
  EXPECT_FALSE(undo.suspended());

  // The suspension is over, so this is the first accepted entry and the one that uses the link.
  EXPECT_EQ(undo.Record(0, 1, nullptr, 0), 1);
  EXPECT_EQ(redo.stepCount(), 0);
  EXPECT_EQ(redo.droppedSteps(), 1) << "cleared steps count as dropped";
  redo.Record(0, 1, nullptr, 0);
  undo.Record(0, 2, nullptr, 0);
  EXPECT_EQ(redo.stepCount(), 1) << "the link was used up";
}

// The database's changes.

struct HandleCloser {
  void operator()(RecordHandle* handle) const { handle->Release(); }
};
using HandlePtr = std::unique_ptr<RecordHandle, HandleCloser>;

// Turns a result into a tuple so that one assertion compares the flags and the range of record
// indexes; the tests expect -1 for both ends when no record was touched.
std::tuple<int32_t, int32_t, int32_t> Outcome(const PlaybackResult& result) {
  return {result.flags, result.lowest, result.highest};
}

constexpr int32_t kFields = photobox::kPlaybackFieldsChanged;
constexpr int32_t kRecords = photobox::kPlaybackRecordsCreatedOrDeleted;
constexpr int32_t kProperties = photobox::kPlaybackPropertiesChanged;

using Properties = std::vector<std::pair<std::string, std::string>>;

// Sorted so that the comparisons do not depend on the order in which the database lists its
// properties.
Properties SortedProperties(photobox::RecordDatabase& db) {
  Properties properties = Snapshot(db).properties;
  std::sort(properties.begin(), properties.end());
  return properties;
}

// Three pictures a, b, c with a name (field 1) and a comment (field 5), and an owner. Field 9
// has no definition.
class JournalTest : public testing::Test {
 protected:
  void SetUp() override {
    XpbContents c;
    c.fieldDefinitions = {{1, "Name"}, {5, "Comment"}};
    c.properties = {{"owner", "me"}};
    for (std::string name : {"a", "b", "c"}) {
      c.records.push_back(XpbRecord{XpbField{1, name}, XpbField{5, name + "!"}});
    }
    db_ = OpenBytes(dir_, XpbImage(c));
    ASSERT_TRUE(db_);
  }

  void Set(int32_t index, int32_t fieldId, const std::string& value) {
    HandlePtr record(db_->GetRecord(index));
    // A failed ASSERT leaves only this helper, so the test that called it runs on.
    ASSERT_TRUE(record);
    record->SetField(fieldId, value.data(), static_cast<uint32_t>(value.size()));
  }
  // Tells a missing record from a missing field by two marker strings, while a field that is
  // present but empty gives "". The value is copied before the handle is released at the end of
  // the scope.
  std::string Get(int32_t index, int32_t fieldId) {
    HandlePtr record(db_->GetRecord(index));
    if (!record) return "<no record>";
    uint32_t length;
    auto* value = static_cast<const char*>(record->GetField(fieldId, &length));
    return value == nullptr ? "<absent>" : std::string(value, length);
  }
  // Also checks that the engine hands back the very result object it was given.
  PlaybackResult Undo() {
    PlaybackResult result;
    EXPECT_EQ(db_->Undo(&result), &result);
    return result;
  }
  PlaybackResult Redo() {
    PlaybackResult result;
    EXPECT_EQ(db_->Redo(&result), &result);
    return result;
  }

  ScratchFolder dir_;
  DatabasePtr db_;
};

TEST_F(JournalTest, OpeningRecordsNothingAndEmptyJournalsPlayNothing) {
  // Both forms of the file are tried, since a loader that built its contents through the journaled
  // operations would leave steps behind. The second file needs its own name because db_ still has
  // the first one open.
  DatabasePtr sequential = OpenBytes(dir_, WithoutTrailer(XpbImage({})), nullptr, "seq.xpb");
  ASSERT_TRUE(sequential);
  EXPECT_EQ(sequential->ChangeLevel(), 0);
  EXPECT_EQ(db_->ChangeLevel(), 0);
  EXPECT_EQ(db_->UndoStepMark(0), -1);
  EXPECT_EQ(db_->CloseStep(1), 0) << "no step is open";

  DatabaseSnapshot before = Snapshot(*db_);
  EXPECT_EQ(Outcome(Undo()), std::make_tuple(0, -1, -1));
  EXPECT_EQ(Outcome(Redo()), std::make_tuple(0, -1, -1));
  EXPECT_EQ(db_->Undo(nullptr), nullptr);
  EXPECT_TRUE(Snapshot(*db_).SameContents(before));
  EXPECT_EQ(db_->ChangeLevel(), 0);

  // The redo that follows finds nothing to play and must not close this step on the way, or the
  // CloseStep after it would return 0.
  Set(0, 1, "open step");
  EXPECT_EQ(Outcome(Redo()), std::make_tuple(0, -1, -1));
  EXPECT_EQ(db_->CloseStep(7), 1) << "nothing to redo leaves the client's open step open";
  EXPECT_EQ(db_->UndoStepMark(0), 7);
}

TEST_F(JournalTest, UndoPutsBackTheValuesFromBeforeTheStep) {
  // Only the value from before the first of these three changes is kept, so the undo goes straight
  // back to "c!" without passing through "one" or "two".
  Set(2, 5, "one");
  Set(2, 5, "two");
  Set(2, 5, "three");
  Set(0, 1, "A");
  Set(1, 9, "new");
  EXPECT_EQ(db_->CloseStep(7), 1);
  EXPECT_EQ(db_->UndoStepMark(0), 7);
  DatabaseSnapshot changed = Snapshot(*db_);

  EXPECT_EQ(Outcome(Undo()), std::make_tuple(kFields, 0, 2));
  EXPECT_EQ(Get(2, 5), "c!");
  EXPECT_EQ(Get(0, 1), "a");
  EXPECT_EQ(Get(1, 9), "<absent>") << "a field that was absent is removed again";
  EXPECT_EQ(db_->RedoStepMark(0), 7) << "the redo step carries the mark of the undone one";

  EXPECT_EQ(Outcome(Redo()), std::make_tuple(kFields, 0, 2));
  EXPECT_TRUE(Snapshot(*db_).SameContents(changed));
  EXPECT_EQ(db_->UndoStepMark(0), 7);
}

TEST_F(JournalTest, ACreatedRecordIsUndoneByDeletingIt) {
  DatabaseSnapshot before = Snapshot(*db_);
  {
    // The handle lives in its own scope so that it is released before the step is closed and
    // undone.
    HandlePtr record(db_->NewRecord());
    EXPECT_EQ(record->Index(), 3);
    record->SetField(1, "d", 1);
    record->SetField(5, "d!", 2);
  }
  db_->CloseStep(1);
  DatabaseSnapshot created = Snapshot(*db_);

  // Only the creation was recorded, as the fields set afterwards belong to a record made in the
  // same step; hence no field flag here. The redo has to write the fields back, so it reports
  // both.
  EXPECT_EQ(Outcome(Undo()), std::make_tuple(kRecords, 3, 3));
  EXPECT_EQ(db_->RecordCount(), 3) << "the trailing slot is trimmed";
  EXPECT_TRUE(Snapshot(*db_).SameContents(before));

  EXPECT_EQ(Outcome(Redo()), std::make_tuple(kRecords | kFields, 3, 3));
  EXPECT_TRUE(Snapshot(*db_).SameContents(created));
  EXPECT_EQ(HandlePtr(db_->NewRecord())->Index(), 4) << "the restored slot is not free";
}

TEST_F(JournalTest, DeletedRecordsComeBackInTheirSlotsWithTheirDefinedFields) {
  {
    HandlePtr record(db_->NewRecord());  // builds the free-slot list
  }
  db_->DeleteRecord(3);
  Set(2, 9, "undefined");
  db_->CloseStep(1);
  DatabaseSnapshot before = Snapshot(*db_);
  photobox::RecordView* everyRecord = db_->DefaultView();
  // The view is refreshed only here, before the deletions, so the counts checked further down show
  // that undo and redo themselves keep it up to date.
  everyRecord->Refresh(0);

  // Deleting record 1 leaves an empty slot, because record 2 still follows it. Deleting record 2
  // then trims both slots, and the count falls from 3 to 1.
  db_->DeleteRecord(1);
  db_->DeleteRecord(2);
  db_->CloseStep(2);
  EXPECT_EQ(db_->RecordCount(), 1);
  DatabaseSnapshot deleted = Snapshot(*db_);

  EXPECT_EQ(Outcome(Undo()), std::make_tuple(kRecords | kFields, 1, 2));
  DatabaseSnapshot expected = before;
  // Field 9 was added last to record 2, so it is the last element of the copied record.
  expected.records[2]->pop_back();  // field 9 has no definition: it is not kept
  EXPECT_TRUE(Snapshot(*db_).SameContents(expected)) << "slots, fields and field order";
  EXPECT_EQ(everyRecord->TotalCount(), 3) << "the views take the records back";
  Redo();
  EXPECT_TRUE(Snapshot(*db_).SameContents(deleted));
  EXPECT_EQ(everyRecord->TotalCount(), 1);
  Undo();
  EXPECT_EQ(HandlePtr(db_->NewRecord())->Index(), 3) << "neither restored slot is free";
}

TEST_F(JournalTest, AStepWhoseValueWasLostWithItsRecordIsStillRedoneInItsTurn) {
  Set(0, 9, "undefined");
  db_->CloseStep(1);
  db_->DeleteRecord(0);
  db_->CloseStep(2);
  // Playback runs newest first: this undoes the deletion, the next one the setting of field 9.
  Undo();  // the record comes back without field 9
  Undo();  // so taking field 9 away changes nothing
  EXPECT_EQ(db_->RedoStepMark(0), 1) << "yet the step is there to be redone";
  EXPECT_EQ(db_->RedoStepMark(1), 2);

  Redo();
  // Had the second undo left no redo step, this redo would have played the deletion and Get would
  // return "<no record>".
  EXPECT_EQ(Get(0, 1), "a") << "the step redone is the one undone last, not the deletion";
  EXPECT_EQ(db_->ChangeLevel(), 1);
  Redo();
  EXPECT_EQ(Get(0, 1), "<no record>");
}

TEST_F(JournalTest, SlotsAppendedToRestoreARecordStayFreeForNewRecords) {
  {
    HandlePtr record(db_->NewRecord());  // builds the free-slot list
  }
  // Record 3 is the last one, so its slot is trimmed at once; slot 1 stays as a gap because record
  // 2 still follows it.
  db_->DeleteRecord(3);
  db_->DeleteRecord(1);
  db_->CloseStep(1);
  db_->DeleteRecord(2);  // trims slots 1 and 2
  db_->CloseStep(2);
  EXPECT_EQ(db_->RecordCount(), 1);

  // Putting record 2 back in slot 2 needs slot 1 as well. That one was empty before step 2, so it
  // returns empty and must be offered to the next new record.
  Undo();
  EXPECT_EQ(db_->RecordCount(), 3);
  EXPECT_EQ(Get(1, 1), "<no record>");
  EXPECT_EQ(Get(2, 1), "c");
  EXPECT_EQ(HandlePtr(db_->NewRecord())->Index(), 1) << "the slot in between is reused";
}

TEST_F(JournalTest, UndoAndRedoMoveTheChangeLevelAndANewChangeEmptiesRedo) {
  Set(0, 1, "x");
  db_->CloseStep(1);
  Set(0, 1, "y");
  db_->CloseStep(2);
  EXPECT_EQ(db_->ChangeLevel(), 2);
  Undo();
  EXPECT_EQ(db_->ChangeLevel(), 1);
  Redo();
  EXPECT_EQ(db_->ChangeLevel(), 2);
  EXPECT_EQ(Get(0, 1), "y");

  Undo();
  Undo();
  EXPECT_EQ(db_->ChangeLevel(), 0);
  EXPECT_EQ(db_->RedoStepMark(0), 1);
  EXPECT_EQ(db_->RedoStepMark(1), 2);
  // This change is made at level 0 with two steps waiting to be redone. It opens a step of its
  // own, which counts in the level before it is closed.
  Set(0, 5, "z");
  EXPECT_EQ(db_->RedoStepMark(0), -1) << "a new change discards what could be redone";
  EXPECT_EQ(Outcome(Redo()), std::make_tuple(0, -1, -1));
  EXPECT_EQ(db_->ChangeLevel(), 1);
  db_->ClearJournals();
  EXPECT_EQ(db_->ChangeLevel(), 1) << "clearing keeps the level";
  EXPECT_EQ(db_->UndoStepMark(0), -1);
}

TEST_F(JournalTest, AnUndoneOpenStepIsRedoneOnItsOwn) {
  Set(0, 1, "x");
  db_->CloseStep(1);
  Set(1, 1, "y");  // left open
  // The open step is undone as it stands, without a mark. The next undo must not add its entries
  // to the same redo step, or a single redo would bring back both "x" and "y".
  Undo();
  EXPECT_EQ(Get(1, 1), "b");
  Undo();
  EXPECT_EQ(Get(0, 1), "a");
  EXPECT_EQ(db_->ChangeLevel(), 0);

  Redo();
  EXPECT_EQ(Get(0, 1), "x");
  EXPECT_EQ(Get(1, 1), "b") << "the two undone steps stay two redo steps";
  EXPECT_EQ(db_->ChangeLevel(), 1);
  Redo();
  EXPECT_EQ(Get(1, 1), "y");
  EXPECT_EQ(db_->ChangeLevel(), 2);
}

TEST_F(JournalTest, AnOpenStepOverTheCapacityIsKeptWholeAndOlderStepsDropToTwo) {
  const std::string big(600 * 1024, 'x');
  // Costs the undo journal little, as it keeps the old value "a!" and not the new one. The large
  // value enters the journal only when it is overwritten below.
  Set(0, 5, big);
  db_->CloseStep(1);
  Set(1, 5, "m");
  db_->CloseStep(2);
  Set(2, 5, "n");
  db_->CloseStep(3);
  // The old value is 600 * 1024 = 614,400 bytes against a capacity of 524,288. Steps 1 and 2 are
  // dropped, while the open step and step 3 stay as the two that are always kept.
  Set(0, 5, "small");  // keeps the big value: the open step alone is over 512 KiB

  EXPECT_EQ(db_->ChangeLevel(), 4) << "trimming keeps the level";
  EXPECT_EQ(db_->UndoStepMark(1), 3);
  EXPECT_EQ(db_->UndoStepMark(2), -1);
  Undo();
  EXPECT_EQ(Get(0, 5), big);
  Undo();
  EXPECT_EQ(Get(2, 5), "c!");
  EXPECT_EQ(Outcome(Undo()), std::make_tuple(0, -1, -1)) << "the older steps are gone";
  // Step 2 was dropped, so its change to record 1 can no longer be taken back.
  EXPECT_EQ(Get(1, 5), "m");
}

TEST_F(JournalTest, PropertyChangesAreUndoneAndRedone) {
  db_->SetProperty("x", "1", 1);  // a block of the engine's heap, "owner" one of the file
  db_->CloseStep(1);
  Properties before = SortedProperties(*db_);

  // The step covers the three kinds of change: replacing a value, deleting a property and adding
  // one. No record is touched, so the range in the result stays at -1.
  db_->SetProperty("owner", "you", 3);
  db_->DeleteProperty("x");
  db_->SetProperty("new", "n", 1);
  db_->CloseStep(2);
  Properties changed = SortedProperties(*db_);

  EXPECT_EQ(Outcome(Undo()), std::make_tuple(kProperties, -1, -1));
  EXPECT_EQ(SortedProperties(*db_), before);
  EXPECT_EQ(Outcome(Redo()), std::make_tuple(kProperties, -1, -1));
  EXPECT_EQ(SortedProperties(*db_), changed);
  Undo();
  Undo();
  EXPECT_EQ(SortedProperties(*db_), (Properties{{"owner", "me"}}));
}

// The callback is a plain function with no state of its own, so its calls are collected in this
// static list. It outlives a test, which is why the test clears it first.
std::vector<std::string>& CustomCalls() {
  static std::vector<std::string> calls;
  return calls;
}

// Plays a client entry back and records it again, as its own inverse.
void Toggle(photobox::RecordDatabase* db, const void* bytes, uint32_t length) {
  CustomCalls().emplace_back(static_cast<const char*>(bytes), length);
  // An undo puts this entry into the redo journal and a redo puts it back into the undo journal,
  // so the entry can be played back and forth.
  db->JournalCustom(bytes, length, &Toggle);
}

TEST_F(JournalTest, ClientEntriesCallTheirCallbackOnPlayback) {
  CustomCalls().clear();
  EXPECT_EQ(db_->JournalCustom("hello", 5, &Toggle), 1);
  // An entry without a callback is refused, so "lost" never shows up among the calls.
  EXPECT_EQ(db_->JournalCustom("lost", 4, nullptr), 0);
  db_->CloseStep(4);
  EXPECT_TRUE(CustomCalls().empty());

  EXPECT_EQ(Outcome(Undo()), std::make_tuple(0, -1, -1));
  EXPECT_EQ(CustomCalls(), std::vector<std::string>{"hello"});
  EXPECT_EQ(db_->RedoStepMark(0), 4) << "what the callback recorded is the redo step";
  Redo();
  EXPECT_EQ(CustomCalls(), (std::vector<std::string>{"hello", "hello"}));
  EXPECT_EQ(db_->UndoStepMark(0), 4);
}

TEST_F(JournalTest, AHandleWithItsJournalDisabledRecordsOnlyWhatItIsAskedTo) {
  {
    HandlePtr record(db_->GetRecord(0));
    record->DisableJournal();
    // The change takes effect but leaves no entry, so the undo at the end cannot take it back and
    // "quiet" remains.
    record->SetField(1, "quiet", 5);
  }
  EXPECT_EQ(db_->ChangeLevel(), 0) << "nothing was recorded";
  {
    HandlePtr record(db_->GetRecord(1));
    record->DisableJournal();
    // Stores the current value "b" on request. The two changes after it add nothing, so the undo
    // returns to "b" and not to "once".
    EXPECT_EQ(record->JournalField(1), 1);
    record->SetField(1, "once", 4);
    record->SetField(1, "twice", 5);
    // Recording an absent field stores its absence, which lets the undo remove the value set next.
    EXPECT_EQ(record->JournalField(9), 1);  // absent
    record->SetField(9, "new", 3);
  }
  Set(2, 1, "loud");  // other handles still record
  db_->CloseStep(1);
  EXPECT_EQ(db_->ChangeLevel(), 1);

  Undo();
  EXPECT_EQ(Get(0, 1), "quiet");
  EXPECT_EQ(Get(1, 1), "b");
  EXPECT_EQ(Get(1, 9), "<absent>");
  EXPECT_EQ(Get(2, 1), "c");
}

TEST_F(JournalTest, FieldIdsThatReadAsRecordCodesNeverTakeTheRecordAway) {
  // Read as a record code, this entry would say that record 1 was created in the step, and undoing
  // that would delete the record. The test expects the undo to leave the record and both values as
  // they are.
  Set(1, photobox::kJournalRecordCreated, "v");
  Set(1, photobox::kJournalRecordDeleted, "w");
  db_->CloseStep(1);
  DatabaseSnapshot changed = Snapshot(*db_);
  Undo();
  EXPECT_TRUE(Snapshot(*db_).SameContents(changed));
  EXPECT_EQ(Get(1, 1), "b");
}

}  // namespace
