// Record views: filters, groups and order, clones, live maintenance as records change,
// searches by sort value, the default view, and views stored as index definitions.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <random>

#include "photobox_db/not_term.h"
#include "photobox_db/record_view.h"
#include "photobox_db/save_sink.h"
#include "tests/photobox_db/engine_fixture.h"

namespace {

using namespace testing_support;
using photobox::FilterOperator;
using photobox::RecordHandle;
using photobox::RecordView;
using photobox::ViewOperand;
using Strings = std::vector<std::string>;
using Indices = std::vector<int32_t>;
using Buckets = std::vector<Indices>;

// Fields of the test records.
constexpr int32_t kName = 1;   // the sort field
constexpr int32_t kKind = 2;   // filtered on
constexpr int32_t kGroup = 3;  // the group number, as decimal text
constexpr int32_t kRank = 4;   // a secondary order
constexpr int32_t kOther = 9;  // no view depends on it

int operandCalls = 0;  // how often any TestOperand was asked about a record or a value

// An empty optional means the field is absent; a field without bytes gives an empty string.
// Filters and orders below depend on the difference.
std::optional<std::string> FieldValue(RecordHandle* record, int32_t fieldId) {
  uint32_t length;
  auto* value = static_cast<const char*>(record->GetField(fieldId, &length));
  if (value == nullptr) return std::nullopt;
  return std::string(value, length);
}

// A null pointer stands for an absent value, so CompareValues orders values just as Compare orders
// fields.
std::optional<std::string> Bytes(const void* bytes, uint32_t length) {
  if (bytes == nullptr) return std::nullopt;
  return std::string(static_cast<const char*>(bytes), length);
}

// Absent values go first.
int32_t Order(const std::optional<std::string>& p, const std::optional<std::string>& e) {
  return p == e ? 0 : p < e ? -1 : 1;
}

// The operands a client might define: a filter on a field's value, a group number read from a
// field, an order of sort values, an order of records by a field. Each writes its kind, field
// id and value, which TestFactory reads back.
class TestOperand final : public ViewOperand {
 public:
  // The letters double as the kind byte in a stored definition, so Write and TestFactory must
  // agree on them.
  enum Kind : char { kFieldIs = 'i', kGroupOf = 'g', kValueOrder = 'v', kFieldOrder = 'o' };

  TestOperand(Kind kind, int32_t fieldId, std::string value)
      : kind_(kind), fieldId_(fieldId), value_(std::move(value)) {}
  // For example "i2=a" for a filter that wants field 2 to be "a"; the part behind the equals sign
  // is empty for the other kinds.
  std::string Describe() const {
    return std::string(1, kind_) + std::to_string(fieldId_) + "=" + value_;
  }

  void Release() override { delete this; }
  // A full copy, so each view can release its own operands without regard to the view it was
  // cloned from.
  ViewOperand* Clone() override { return new TestOperand(kind_, fieldId_, value_); }
  // One byte of kind, four of field id, four of length, then the value: Is(2, "a") takes 10 bytes.
  // ReadOperand reads them in the same order, so the two must change together.
  int Write(photobox::SaveSink& sink) override {
    uint32_t length = static_cast<uint32_t>(value_.size());
    sink.WriteBytes(&kind_, 1);
    sink.WriteBytes(&fieldId_, 4);
    sink.WriteBytes(&length, 4);
    sink.WriteBytes(value_.data(), length);
    return 1;
  }
  // A value order names no field, as it is handed the values themselves; the view has to watch its
  // sort field on its own.
  int DependsOn(int32_t fieldId) override { return kind_ != kValueOrder && fieldId == fieldId_; }
  int32_t Evaluate(RecordHandle* record) override {
    ++operandCalls;
    std::optional<std::string> value = FieldValue(record, fieldId_);
    // An absent group field gives -1, which leaves the record out of the view. Text that is not a
    // number gives 0, as atoi does, so "" and "a" both mean group 0.
    if (kind_ == kGroupOf) return value ? std::atoi(value->c_str()) : -1;
    // An absent field equals no string, not even "", so a filter on "" passes only records where
    // the field is present and empty.
    return value == value_ ? 1 : 0;
  }
  int32_t Compare(RecordHandle* p, RecordHandle* e) override {
    ++operandCalls;
    return Order(FieldValue(p, fieldId_), FieldValue(e, fieldId_));
  }
  int32_t CompareValues(const void* p, uint32_t pLength, const void* e, uint32_t eLength) override {
    ++operandCalls;
    return Order(Bytes(p, pLength), Bytes(e, eLength));
  }

 private:
  // Private, so an operand cannot be a local variable or be deleted from outside; Release is the
  // one way to end it.
  ~TestOperand() = default;
  Kind kind_;
  int32_t fieldId_;
  std::string value_;
};

ViewOperand* Is(int32_t fieldId, std::string value) {
  return new TestOperand(TestOperand::kFieldIs, fieldId, std::move(value));
}
ViewOperand* GroupOf(int32_t fieldId) {
  return new TestOperand(TestOperand::kGroupOf, fieldId, "");
}
// Field 0 is only a filler here, and it is why definitions show this operand as "v0=".
ViewOperand* ValueOrder() { return new TestOperand(TestOperand::kValueOrder, 0, ""); }
ViewOperand* FieldOrder(int32_t fieldId) {
  return new TestOperand(TestOperand::kFieldOrder, fieldId, "");
}

class TestFactory final : public photobox::OperandFactory {
 public:
  ViewOperand* ReadOperand(photobox::OperandStream& stream) override {
    char kind;
    int32_t fieldId;
    uint32_t length;
    // The length is checked before any memory is taken for the value, and a stream that ends early
    // gives null instead of an operand built from unset variables.
    if (!stream.Read(&kind, 1) || !stream.Read(&fieldId, 4) || !stream.Read(&length, 4) ||
        length > 1000) {
      return nullptr;
    }
    std::string value(length, '\0');
    // An empty value has no bytes behind its length, so nothing more is read for it.
    if (length > 0 && !stream.Read(value.data(), length)) return nullptr;
    return new TestOperand(static_cast<TestOperand::Kind>(kind), fieldId, value);
  }
};

// Collects what a view writes as its index definition.
class StringSink final : public photobox::SaveSink {
 public:
  std::string bytes;
  void WriteBytes(const void* data, uint32_t length) override {
    bytes.append(static_cast<const char*>(data), length);
  }
  void WriteEntryBlock(const photobox::EntryBlock**) override {}
  // Nothing but this sink's own bytes counts, so the offset starts at 0 for each definition.
  uint64_t CurrentOffset() override { return bytes.size(); }
};

std::string Describe(ViewOperand* operand) {
  // The placeholder is recognised by its address and is not a TestOperand, so it has to be caught
  // before the cast below.
  if (operand == photobox::NotTermPlaceholder()) return "not";
  return static_cast<TestOperand*>(operand)->Describe();
}

// A view's filter terms (operator letter and operand), secondary comparators ("S"), group key
// ("E") and sort comparator ("F"), in the order of an index definition.
Strings Definition(const RecordView& view) {
  Strings parts;
  for (int32_t i = 0; i < view.filter().count(); ++i) {
    // The operator's number picks the letter, so the four letters must stand in the order of the
    // FilterOperator values.
    parts.push_back("AOXN"[static_cast<int32_t>(view.filter()[i].op)] +
                    Describe(view.filter()[i].operand));
  }
  for (int32_t i = 0; i < view.secondaryComparators().count(); ++i) {
    parts.push_back("S" + Describe(view.secondaryComparators()[i]));
  }
  if (view.groupKey() != nullptr) parts.push_back("E" + Describe(view.groupKey()));
  if (view.sortComparator() != nullptr) parts.push_back("F" + Describe(view.sortComparator()));
  return parts;
}

// Every bucket of the view, each in the view's order.
Buckets Contents(RecordView& view) {
  // One entry per group, so that a group without records shows up as {} and is not lost from the
  // comparison.
  Buckets buckets(view.BucketCount());
  for (int32_t i = 0; i < view.BucketCount(); ++i) {
    photobox::ViewBucket* bucket = view.Bucket(i);
    for (int32_t j = 0; j < bucket->Count(); ++j) buckets[i].push_back(bucket->At(j));
  }
  return buckets;
}

// Joins the groups in order, for tests that care only about which records pass.
Indices Members(RecordView& view) {
  Indices all;
  for (const Indices& bucket : Contents(view)) all.insert(all.end(), bucket.begin(), bucket.end());
  return all;
}

struct ViewReleaser {
  // The tests keep their ViewPtrs as locals, so a view is released while the fixture's database
  // still exists.
  void operator()(RecordView* view) const { view->Release(); }
};
using ViewPtr = std::unique_ptr<RecordView, ViewReleaser>;

struct HandleCloser {
  void operator()(RecordHandle* handle) const { handle->Release(); }
};
using HandlePtr = std::unique_ptr<RecordHandle, HandleCloser>;

// A test record; an empty name or rank leaves that field out.
XpbRecord Rec(const std::string& name, const std::string& kind = "a",
              const std::string& group = "0", const std::string& rank = "") {
  XpbRecord record;
  if (!name.empty()) record.push_back(XpbField{kName, name});
  record.push_back(XpbField{kKind, kind});
  record.push_back(XpbField{kGroup, group});
  if (!rank.empty()) record.push_back(XpbField{kRank, rank});
  return record;
}

class ViewTest : public testing::Test {
 protected:
  // Opens a file of these records by the directory-driven form, which reads values in place.
  void Open(const std::vector<std::optional<XpbRecord>>& records) {
    db_ = OpenBytes(dir_, XpbImage(FileOf(records)));
    ASSERT_TRUE(db_);
  }
  static XpbContents FileOf(const std::vector<std::optional<XpbRecord>>& records) {
    XpbContents c;
    c.fieldDefinitions = {{kName, "Name"}, {kKind, "Kind"}, {kGroup, "Group"}, {kRank, "Rank"}};
    c.records = records;
    return c;
  }
  // The length is passed on its own, so an empty value stores a present field without bytes and
  // does not remove the field.
  void Set(int32_t index, int32_t fieldId, const std::string& value) {
    HandlePtr record(db_->GetRecord(index));
    // ASSERT_TRUE returns from this helper only; the calling test records the failure and goes on.
    ASSERT_TRUE(record);
    record->SetField(fieldId, value.data(), static_cast<uint32_t>(value.size()));
  }
  ViewPtr NewView() { return ViewPtr(RecordView::Create(db_.get())); }

  // Destroyed after db_, which stands below it, so the file is closed before its folder goes.
  ScratchFolder dir_;
  DatabasePtr db_;
};

TEST_F(ViewTest, FilterTermsApplyFromTheLastToTheFirst) {
  // Slot 2 is deleted and must not appear in any result, not even where a not turns the filter
  // round.
  Open({Rec("r0", "a"), Rec("r1", "b"), std::nullopt, Rec("r3", "c"), Rec("r4", "a")});
  struct Term {
    FilterOperator op;
    const char* kind;  // the kind the term's operand tests for; none for not
  };
  constexpr auto kAnd = FilterOperator::kAnd, kOr = FilterOperator::kOr;
  constexpr auto kXor = FilterOperator::kExclusiveOr, kNot = FilterOperator::kNot;
  struct Case {
    const char* name;
    std::vector<Term> terms;  // front to back
    Indices passing;
  };
  // Each record starts at 1 and the terms are applied from the back. With {or b, and a}, "and a"
  // leaves r0 and r4 at 1, then "or b" adds r1: 0, 1, 4. With {and a, or b}, "or b" keeps all at 1
  // and "and a" then leaves 0 and 4.
  for (const Case& c : std::vector<Case>{
           {"no term lets every live record pass", {}, {0, 1, 3, 4}},
           {"(not, and x) passes where x is 0", {{kNot, nullptr}, {kAnd, "a"}}, {1, 3}},
           {"or in front applies to the others", {{kOr, "b"}, {kAnd, "a"}}, {0, 1, 4}},
           {"and in front applies to the others", {{kAnd, "a"}, {kOr, "b"}}, {0, 4}},
           {"exclusive or inverts where x is 1", {{kXor, "a"}}, {1, 3}},
           {"not alone passes nothing", {{kNot, nullptr}}, {}},
           {"two nots cancel", {{kNot, nullptr}, {kNot, nullptr}, {kAnd, "c"}}, {3}},
       }) {
    ViewPtr view = NewView();
    for (const Term& term : c.terms) {
      // A not has no operand to ask, so the shared placeholder fills its place.
      view->AppendFilterTerm(term.kind ? Is(kKind, term.kind) : photobox::NotTermPlaceholder(),
                             term.op);
    }
    EXPECT_EQ(Members(*view), c.passing) << c.name;
  }
}

TEST_F(ViewTest, ClonesKeepTheViewButTheSortAndPutNewTermsInFront) {
  Open({Rec("r0", "a"), Rec("r1", "b"), Rec("r2", "c")});
  int32_t viewsBefore = db_->viewCount();
  ViewPtr base = NewView();
  base->SetName("base");
  // SetDescending returns the former setting, here the default false; further down the same call
  // is used to read the flag in a clone.
  EXPECT_FALSE(base->SetDescending(true));
  ViewPtr grouped(base->CloneWithGroupKey(GroupOf(kGroup)));
  ViewPtr ranked(grouped->CloneWithSecondaryComparator(FieldOrder(kRank)));
  ViewPtr sorted(ranked->CloneWithSort(ValueOrder(), kName));
  EXPECT_EQ(Definition(*sorted), (Strings{"So4=", "Eg3=", "Fv0="}));
  EXPECT_EQ(sorted->sortFieldId(), kName);

  // New terms go in front of the copied ones: this comparator on field 1 comes before the one on
  // field 4, and the "or b" below stands before "and a". Applied from the back, that filter passes
  // kinds a and b.
  ViewPtr both(sorted->CloneWithSecondaryComparator(FieldOrder(kName)));
  ViewPtr filtered(both->CloneWithAnd(Is(kKind, "a")));
  ViewPtr either(filtered->CloneWithOr(Is(kKind, "b")));
  EXPECT_EQ(Definition(*either), (Strings{"Oi2=b", "Ai2=a", "So1=", "So4=", "Eg3="}))
      << "a clone has no sort comparator";
  EXPECT_EQ(either->sortFieldId(), -1);
  EXPECT_STREQ(either->Name(), "base");
  // Besides reading the flag, this turns the clone back to ascending, which is why its members are
  // expected below as 0, 1 and not as 1, 0.
  EXPECT_TRUE(either->SetDescending(false)) << "the flag is copied";
  EXPECT_TRUE(either->stale());
  EXPECT_EQ(Members(*either), (Indices{0, 1}));

  ViewPtr negated(either->CloneWithNot());
  EXPECT_EQ(Definition(*negated).front(), "Nnot");
  EXPECT_EQ(Members(*negated), (Indices{2}));
  // The second not removes the one in front instead of adding another, so the definition has no
  // "Nnot" at all.
  ViewPtr back(negated->CloneWithNot());
  EXPECT_EQ(Definition(*back), Definition(*either)) << "not of not gives the filter back";

  // The nine are base and its eight clones.
  EXPECT_EQ(db_->viewCount(), viewsBefore + 9) << "every clone is registered";
  EXPECT_EQ(db_->StoredViewIndex(back.get()), -1) << "and not stored";
}

TEST_F(ViewTest, RecordsAreOrderedBySortValueThenSecondaryComparatorsThenIndex) {
  // Record 5 has no name at all. Records 1, 3 and 4 share the name "a", with no rank, rank "2" and
  // rank "1", so each level of the order gets ties to settle.
  Open({Rec("b"), Rec("a"), Rec("b"), Rec("a", "a", "0", "2"), Rec("a", "a", "0", "1"), Rec("")});
  ViewPtr sorted(db_->DefaultView()->CloneWithSort(ValueOrder(), kName));
  EXPECT_EQ(Contents(*sorted), (Buckets{{5, 1, 3, 4, 0, 2}}))
      << "equal values in index order, an absent value first";

  // The view made by NewView is released at the end of this statement, so the clone has to live on
  // without its source.
  ViewPtr byRank(NewView()->CloneWithSecondaryComparator(FieldOrder(kRank)));
  ViewPtr ranked(byRank->CloneWithSort(ValueOrder(), kName));
  // Within "a", record 1 has no rank and goes first, then 4 with rank "1", then 3 with rank "2".
  // The two "b" records have no rank either and fall back to index order.
  EXPECT_EQ(Contents(*ranked), (Buckets{{5, 1, 4, 3, 0, 2}}));

  // Descending is the whole order read backwards, ties included: 0 and 2 become 2 and 0.
  EXPECT_FALSE(ranked->SetDescending(true));
  EXPECT_EQ(Contents(*ranked), (Buckets{{2, 0, 3, 4, 1, 5}}));
  photobox::ViewBucket* bucket = ranked->Bucket(0);
  EXPECT_EQ(bucket->PositionOf(5), 5) << "positions count from the end";
  EXPECT_EQ(bucket->PositionOf(2), 0);
  // No record has index 9, so it has no position. At answers -1 in the same way for positions
  // outside 0 to 5.
  EXPECT_EQ(bucket->PositionOf(9), -1);
  EXPECT_EQ(bucket->At(6), -1);
  EXPECT_EQ(bucket->At(-1), -1);
}

TEST_F(ViewTest, GroupsKeepTheirNumbersWhileALaterGroupHasRecords) {
  Open({Rec("r0", "a", "0"), Rec("r1", "a", "2"), Rec("r2", "a", "2"), Rec("r3", "a", "-1"),
        Rec("r4", "a", "2147483647"), Rec("r5", "a", "1")});
  ViewPtr view = NewView();
  view->SetGroupKey(GroupOf(kGroup));
  EXPECT_EQ(Contents(*view), (Buckets{{0}, {5}, {1, 2}}))
      << "a negative or absurdly large group leaves the record out";
  // Records 3 and 4, with groups -1 and 2147483647, are left out of the total as well; taken
  // literally, the latter would ask for two billion buckets.
  EXPECT_EQ(view->TotalCount(), 4);
  // A bucket number out of range gives an empty bucket and not null, so callers may ask for its
  // count straight away.
  EXPECT_EQ(view->Bucket(3), photobox::ViewBucket::SharedEmpty());
  EXPECT_EQ(view->Bucket(-1)->Count(), 0);

  // Record 5 was alone in group 1. The bucket stays because group 2 still has records, whose
  // number would otherwise shift.
  Set(5, kGroup, "0");
  EXPECT_EQ(Contents(*view), (Buckets{{0, 5}, {}, {1, 2}})) << "an empty middle group stays";
  // When records 1 and 2 have both left group 2, nothing follows the empty group 1 either, so both
  // buckets go at once.
  Set(1, kGroup, "0");
  Set(2, kGroup, "0");
  EXPECT_EQ(Contents(*view), (Buckets{{0, 1, 2, 5}})) << "trailing empty groups go";

  view->SetDescending(true);
  // Records 3 and 4 were outside the view until now; their new group makes a bucket that did not
  // exist when the view was set to descending.
  Set(3, kGroup, "1");
  Set(4, kGroup, "1");
  EXPECT_EQ(Contents(*view), (Buckets{{5, 2, 1, 0}, {4, 3}})) << "a new group reads descending";
  EXPECT_FALSE(view->stale()) << "kept current record by record";
}

TEST_F(ViewTest, LiveMaintenanceKeepsEveryViewEqualToARebuild) {
  std::vector<std::optional<XpbRecord>> records;
  for (int i = 0; i < 12; ++i) {
    records.push_back(Rec(std::string(1, "abc"[i % 3]), i % 2 ? "a" : "b", std::to_string(i % 4)));
  }
  // A free slot from the start, so that an early NewRecord lands in the middle of the index order
  // and not at its end.
  records[4] = std::nullopt;
  Open(records);

  ViewPtr filtered(NewView()->CloneWithAnd(Is(kKind, "a")));
  ViewPtr grouped = NewView();
  grouped->SetGroupKey(GroupOf(kGroup));
  grouped->AppendSecondaryComparator(FieldOrder(kRank));
  std::vector<ViewPtr> views;
  // The clones are made first, because filtered and grouped are moved into the list further down.
  views.emplace_back(filtered->CloneWithNot());
  views.emplace_back(grouped->CloneWithSort(ValueOrder(), kName));
  views.emplace_back(NewView()->CloneWithSort(ValueOrder(), kRank));
  views.back()->SetDescending(true);
  views.push_back(std::move(filtered));
  views.push_back(std::move(grouped));
  RecordView* defaultView = db_->DefaultView();
  // All views must be current before the first change; the loop below asserts that none turns
  // stale, so that it tests upkeep and not a rebuild.
  for (const ViewPtr& view : views) view->Refresh(0);
  defaultView->Refresh(0);

  // A fixed seed repeats the same 600 steps on each run, so a reported step can be reached again.
  // The generator's output is set by the C++ standard, and the plain remainder keeps it
  // independent of a library's distributions.
  std::mt19937 random(20240611);
  auto pick = [&](int n) { return static_cast<int32_t>(random() % n); };
  // Any value may land in any field. As a group, "" and the letters read as 0 and "-1" takes the
  // record out of the grouped views.
  const Strings values = {"", "a", "b", "c", "0", "1", "2", "-1"};
  const int32_t fields[] = {kName, kKind, kGroup, kRank, kOther};
  for (int step = 0; step < 600; ++step) {
    // The index may be one past the end or a deleted slot; GetRecord then gives null and
    // DeleteRecord changes nothing, and the views must survive that too.
    int32_t index = pick(db_->RecordCount() + 1);
    switch (pick(4)) {
      // Two of the four cases change a field, so about half of the steps do.
      case 0:
      case 1: {
        HandlePtr record(db_->GetRecord(index));
        if (!record) break;
        const std::string& value = values[pick(values.size())];
        record->SetField(fields[pick(5)], value.data(), static_cast<uint32_t>(value.size()));
        break;
      }
      case 2: {
        HandlePtr record(db_->NewRecord());
        // The new record gets no kind and no rank, so the views also meet records that lack the
        // field they filter or order by.
        for (int32_t fieldId : {kName, kGroup}) {
          const std::string& value = values[pick(values.size())];
          record->SetField(fieldId, value.data(), static_cast<uint32_t>(value.size()));
        }
        break;
      }
      case 3:
        db_->DeleteRecord(index);
        break;
    }
    // One pass more than the list is long: the last one takes the default view, which is not in
    // the list because the database owns it.
    for (size_t v = 0; v <= views.size(); ++v) {
      RecordView* view = v < views.size() ? views[v].get() : defaultView;
      ASSERT_FALSE(view->stale()) << "step " << step << ", view " << v;
      // Read before Rebuild, which works the view out afresh; the comparison then shows whether
      // the step by step upkeep came to the same groups and order.
      Buckets live = Contents(*view);
      view->Rebuild();
      ASSERT_EQ(live, Contents(*view)) << "step " << step << ", view " << v;
    }
  }
}

TEST_F(ViewTest, AChangeNoViewDependsOnTouchesNoView) {
  Open({Rec("b", "a", "1", "2"), Rec("a", "b", "0", "1"), Rec("c", "a", "1", "1")});
  ViewPtr filtered(NewView()->CloneWithAnd(Is(kKind, "a")));
  ViewPtr grouped(NewView()->CloneWithGroupKey(GroupOf(kGroup)));
  ViewPtr sorted(NewView()->CloneWithSecondaryComparator(FieldOrder(kRank)));
  ViewPtr byName(sorted->CloneWithSort(ValueOrder(), kName));
  std::vector<RecordView*> views = {filtered.get(), grouped.get(), sorted.get(), byName.get(),
                                    db_->DefaultView()};
  std::vector<Buckets> before;
  // Reading the contents also brings each view up to date, so the counter set to 0 below sees only
  // calls caused by the changes.
  for (RecordView* view : views) before.push_back(Contents(*view));

  operandCalls = 0;
  Set(0, kOther, "x");
  // A view without a sort reports -1 as its sort field, so a change to a field with that id could
  // be mistaken for a change to the sort field.
  Set(1, -1, "no sort field is not field -1");
  Set(2, kOther, "");
  EXPECT_EQ(operandCalls, 0);
  for (size_t i = 0; i < views.size(); ++i) {
    EXPECT_FALSE(views[i]->stale());
    EXPECT_EQ(Contents(*views[i]), before[i]);
  }
  Set(0, kName, "d");
  EXPECT_GT(operandCalls, 0) << "the sort field is one the view depends on";
  // Record 0 goes from "b" to "d", behind "a" in record 1 and "c" in record 2.
  EXPECT_EQ(Contents(*byName), (Buckets{{1, 2, 0}}));
}

TEST_F(ViewTest, FindAndEqualRangeSearchBySortValueInTheViewsOrder) {
  Open({Rec("c"), Rec("a"), Rec("c"), Rec("e"), Rec("c")});
  ViewPtr sorted(NewView()->CloneWithSort(ValueOrder(), kName));
  ASSERT_EQ(Contents(*sorted), (Buckets{{1, 0, 2, 4, 3}}));
  struct Case {
    const char* value;
    photobox::ViewRange ascending, descending;
  };
  // The ranges are half open, and an empty one marks where the value would go. Ascending, the
  // names read a c c c e, so "b" belongs at 1; descending they read e c c c a, so it belongs at 4.
  // The three c stand at 1 to 3 either way.
  for (const Case& c : std::vector<Case>{{"c", {1, 4}, {1, 4}},
                                         {"a", {0, 1}, {4, 5}},
                                         {"e", {4, 5}, {0, 1}},
                                         {"b", {1, 1}, {4, 4}},
                                         {"f", {5, 5}, {0, 0}},
                                         {"", {0, 0}, {5, 5}}}) {
    uint32_t length = static_cast<uint32_t>(std::strlen(c.value));
    for (bool descending : {false, true}) {
      sorted->SetDescending(descending);
      photobox::ViewRange expected = descending ? c.descending : c.ascending;
      // Preset to positions that cannot occur, so that a range left unwritten is noticed.
      photobox::ViewRange range{-9, -9};
      EXPECT_EQ(sorted->EqualRange(&range, 0, c.value, length), &range);
      EXPECT_EQ(range.first, expected.first) << c.value << (descending ? " descending" : "");
      EXPECT_EQ(range.end, expected.end) << c.value << (descending ? " descending" : "");
      int32_t found = sorted->Find(0, c.value, length);
      // Find gives the first position of the range, or -1 where the range is empty.
      EXPECT_EQ(found, expected.first < expected.end ? expected.first : -1) << c.value;
      if (found >= 0) {
        HandlePtr record(db_->GetRecord(sorted->Bucket(0)->At(found)));
        EXPECT_EQ(FieldValue(record.get(), kName), c.value) << "a position that At understands";
      }
    }
  }
  EXPECT_EQ(sorted->Find(1, "c", 1), -1) << "no such bucket";
  sorted->Invalidate();
  // The loop above ended with the view descending, so "e", the greatest name, is at position 0;
  // the rebuild must keep that direction.
  EXPECT_EQ(sorted->Find(0, "e", 1), 0) << "a stale view is rebuilt first";
  EXPECT_EQ(NewView()->Find(0, "c", 1), -1) << "without a sort comparator nothing compares";
}

// A file may hold millions of one-byte definitions: the view of an empty one is made when first
// asked for, and behaves from then on as if it had been made with the file.
TEST_F(ViewTest, EmptyStoredViewsAreMadeWhenFirstAskedFor) {
  XpbContents c = FileOf({Rec("r0"), Rec("r1")});
  // Each definition is the single byte that ends one, so both views have no terms and no name.
  c.indexDefinitions = {"Z", "Z"};
  db_ = OpenBytes(dir_, XpbImage(c));
  ASSERT_TRUE(db_);
  EXPECT_FALSE(db_->viewMade(0));
  // The record goes before either view is made, so a view made later must start from the records
  // as they are then and not as they were in the file.
  db_->DeleteRecord(0);
  RecordView* second = db_->StoredView(1);
  ASSERT_NE(second, nullptr);
  // Asking for the second view must not make the first one along the way.
  EXPECT_FALSE(db_->viewMade(0));
  EXPECT_EQ(db_->StoredView(1), second);
  EXPECT_EQ(db_->StoredViewIndex(second), 1);
  EXPECT_EQ(Contents(*second), (Buckets{{1}}));
  Set(1, kKind, "b");
  EXPECT_EQ(Contents(*second), (Buckets{{1}})) << "kept current once made";

  std::string saved = dir_ / "saved.xpb";
  ASSERT_EQ(db_->SaveAs(saved.c_str()), 1);
  db_.reset();  // it holds the file it saved for writing
  DatabasePtr reopened(photobox::OpenRecordDatabase(saved.c_str(), nullptr));
  ASSERT_TRUE(reopened);
  // The first view had never been asked for when the file was saved, yet both definitions must be
  // there again, in their old places.
  EXPECT_EQ(Snapshot(*reopened).storedViewNames, (Strings{"<none>", "<none>"}));
}

// A save turns every empty field slot into a block of field 0, which a view may read.
TEST_F(ViewTest, ASaveThatFillsEmptyFieldSlotsMovesTheRecordsOfViewsOnField0) {
  Open({});
  db_->NewRecord()->Release();                               // a record of one empty field slot
  // Evaluate answers 0 or 1, so the filter operand serves as a group key here. The record has no
  // field 0 yet, which does not equal "", so it starts in group 0.
  ViewPtr grouped(NewView()->CloneWithGroupKey(Is(0, "")));  // group 1 once field 0 is there
  ViewPtr unrelated(NewView()->CloneWithGroupKey(GroupOf(kGroup)));
  EXPECT_EQ(Contents(*grouped), (Buckets{{0}}));
  // Called only to bring the view up to date; otherwise stale() below would say nothing about the
  // save.
  Contents(*unrelated);
  ASSERT_EQ(db_->SaveAs((dir_ / "saved.xpb").c_str()), 1);
  EXPECT_FALSE(unrelated->stale()) << "a view that does not read field 0 stays as it is";
  // The save gave the record a field 0 without bytes, so the key now answers 1. Group 0 stays as
  // an empty bucket in front.
  EXPECT_EQ(Contents(*grouped), (Buckets{{}, {0}}));
  // The deletion has to look for the record in group 1, where it stands since the save; searched
  // for in group 0, its index would be left behind.
  db_->DeleteRecord(0);
  EXPECT_EQ(db_->RecordCount(), 0);
  EXPECT_EQ(grouped->TotalCount(), 0) << "no dead index is left behind";
}

TEST_F(ViewTest, DefaultViewHoldsEveryLiveRecordInIndexOrder) {
  Open({Rec("r0"), Rec("r1"), std::nullopt, Rec("r3")});
  RecordView* view = db_->DefaultView();
  // Asking again gives the same view, so callers can share it.
  EXPECT_EQ(db_->DefaultView(), view);
  EXPECT_EQ(Contents(*view), (Buckets{{0, 1, 3}}));
  view->Release();              // the database's own: still there
  db_->NewRecord()->Release();  // takes the free slot 2
  db_->DeleteRecord(0);
  // The new record took slot 2 and has to stand between 1 and 3, although it came last.
  EXPECT_EQ(Contents(*view), (Buckets{{1, 2, 3}}));
  EXPECT_FALSE(view->stale());
}

TEST_F(ViewTest, ReleasingAViewUnregistersItAndTheDatabaseReleasesTheRest) {
  Open({Rec("r0")});
  db_->DefaultView();
  // Raw pointers, because first and third are left for the database to release; a ViewPtr would
  // release them here.
  RecordView* first = RecordView::Create(db_.get());
  RecordView* second = first->CloneWithAnd(Is(kKind, "a"));
  RecordView* third = second->CloneWithGroupKey(GroupOf(kGroup));
  db_->SetViewStored(second, true);
  db_->SetViewStored(third, true);
  // The default view and the three made here.
  EXPECT_EQ(db_->viewCount(), 4);
  second->Release();
  EXPECT_EQ(db_->viewCount(), 3);
  // Stored views are numbered without gaps: with second gone, third moves from place 1 to 0.
  EXPECT_EQ(db_->StoredView(0), third);
  EXPECT_EQ(db_->StoredView(1), nullptr);
  // A clone still works after the view it was made from has been released.
  EXPECT_EQ(third->TotalCount(), 1);
  // The database releases the default view, first and third with their operands: the
  // sanitizer reports any of them left or freed twice.
}

TEST_F(ViewTest, StoredViewsComeBackWithTheirDefinitionButNoSortField) {
  Open({Rec("r0")});
  ViewPtr base = NewView();
  base->SetGroupKey(GroupOf(kGroup));
  base->AppendSecondaryComparator(FieldOrder(kRank));
  base->AppendSecondaryComparator(FieldOrder(kName));
  ViewPtr filtered(base->CloneWithAnd(Is(kKind, "a")));
  // AppendFilterTerm puts its term at the back, while the clone calls put theirs in front; mixing
  // them gives the order O, N, A, X checked below.
  filtered->AppendFilterTerm(Is(kKind, "c"), FilterOperator::kExclusiveOr);
  ViewPtr negated(filtered->CloneWithNot());
  ViewPtr either(negated->CloneWithOr(Is(kKind, "b")));
  ViewPtr full(either->CloneWithSort(ValueOrder(), kName));
  full->SetName("Kinds");
  ASSERT_EQ(Definition(*full),
            (Strings{"Oi2=b", "Nnot", "Ai2=a", "Xi2=c", "So4=", "So1=", "Eg3=", "Fv0="}));
  // An empty nameReadBack means that Name() must give null, which is not the same as the name "".
  // The view pointers are borrowed from the ViewPtrs, which live to the end of the test.
  struct Stored {
    RecordView* view;
    std::optional<std::string> nameReadBack;
  };
  ViewPtr cut = NewView(), exact = NewView(), empty = NewView(), unnamed = NewView();
  // A stored name holds at most 255 characters. The 300 here come back as the first 255, and the
  // 255 of the next view come back whole.
  cut->SetName(std::string(300, 'x').c_str());
  exact->SetName(std::string(255, 'y').c_str());
  empty->SetName("");
  std::vector<Stored> stored = {{full.get(), "Kinds"},
                                {cut.get(), std::string(255, 'x')},
                                {exact.get(), std::string(255, 'y')},
                                {empty.get(), ""},
                                {unnamed.get(), std::nullopt}};

  XpbContents c = FileOf({Rec("r0")});
  // The views write their definitions into a file image built by hand, so reading them back is
  // tested without saving a database.
  for (const Stored& s : stored) {
    StringSink sink;
    s.view->WriteIndexDefinition(sink);
    c.indexDefinitions.push_back(sink.bytes);
  }
  std::string bytes = XpbImage(c);
  // Outlives the databases opened in the loop, which read their operands through it.
  TestFactory factory;
  // Both forms of the file have to give the same views; each pass uses its own folder and closes
  // its database at the end.
  for (const std::string& file : {bytes, WithoutTrailer(bytes)}) {
    ScratchFolder dir;
    DatabasePtr loaded = OpenBytes(dir, file, &factory);
    ASSERT_TRUE(loaded);
    for (int32_t n = 0; n < static_cast<int32_t>(stored.size()); ++n) {
      RecordView* view = loaded->StoredView(n);
      ASSERT_NE(view, nullptr) << n;
      // The text form is compared because the operands are new objects, made by the factory, and
      // their addresses say nothing.
      EXPECT_EQ(Definition(*view), Definition(*stored[n].view)) << n;
      EXPECT_EQ(view->sortFieldId(), -1) << "the sort field is not stored";
      if (stored[n].nameReadBack) {
        EXPECT_STREQ(view->Name(), stored[n].nameReadBack->c_str()) << n;
      } else {
        EXPECT_EQ(view->Name(), nullptr) << n;
      }
    }
    EXPECT_EQ(loaded->StoredView(static_cast<int32_t>(stored.size())), nullptr);
  }
}

}  // namespace
