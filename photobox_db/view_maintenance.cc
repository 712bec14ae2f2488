// How a view's buckets are built, read and kept current: the filter test, the order of
// records, adding and removing one record by binary search, rebuilding a stale view, and the
// searches by sort value.
#include "photobox_db/record_database.h"
#include "photobox_db/record_handle.h"
#include "photobox_db/record_view.h"

namespace photobox {
namespace {

// A group number comes from the client's operand. One beyond this is taken for a mistake and
// leaves the record out, rather than making millions of empty buckets or overflowing a count.
constexpr int32_t kMaxGroupNumber = 65535;

}  // namespace

// Live maintenance. A record is taken out with the values it had when it was put in: before a
// field changes, or before the record is deleted; and put back after the change.

void RecordView::FieldChanging(RecordHandle& record, int32_t fieldId) {
  if (DependsOn(fieldId)) RemoveRecord(record);
}

void RecordView::FieldChanged(RecordHandle& record, int32_t fieldId) {
  if (DependsOn(fieldId) && Passes(record)) AddRecord(record);
}

void RecordView::RecordCreated(RecordHandle& record) {
  if (Passes(record)) AddRecord(record);
}

void RecordView::RecordDeleting(int32_t index) {
  // A handle of the engine's own, only to let the operands read the record: it changes
  // nothing, so it is never compacted.
  RecordHandle record(database_, index);
  RemoveRecord(record);
}

// Filter, group and sort value of a record.

bool RecordView::Passes(RecordHandle& record) {
  int32_t index = record.Index();
  if (index < 0 || index >= database_->RecordCount()) return false;
  if (database_->recordSlot(index).count() == 0) return false;  // a deleted record
  // Terms apply from the last to the first, so a term put in front of the filter applies to
  // what all the others give.
  int32_t result = 1;
  for (int32_t i = filter_.count() - 1; i >= 0; --i) {
    const FilterTerm& term = filter_[i];
    switch (term.op) {
      case FilterOperator::kAnd:
        result &= term.operand->Evaluate(&record);
        break;
      case FilterOperator::kOr:
        result |= term.operand->Evaluate(&record);
        break;
      case FilterOperator::kExclusiveOr:
        result ^= term.operand->Evaluate(&record);
        break;
      case FilterOperator::kNot:
        result = result == 0 ? 1 : 0;
        break;
    }
  }
  return result != 0;
}

int32_t RecordView::GroupOf(RecordHandle& record) {
  if (groupKey_ == nullptr) return 0;
  int32_t group = groupKey_->Evaluate(&record);
  return group >= 0 && group <= kMaxGroupNumber ? group : -1;
}

RecordView::SortValue RecordView::SortValueOf(RecordHandle& record) {
  SortValue value{nullptr, 0};
  // GetField reads a value of a mapped file only once its block has been checked.
  if (sortFieldId_ != -1) value.bytes = record.GetField(sortFieldId_, &value.length);
  return value;
}

// The order of records.

int32_t RecordView::CompareRecords(RecordHandle& p, SortValue pValue, int32_t e) {
  int32_t pIndex = p.Index();
  if (pIndex == e) return 0;
  RecordHandle other(database_, e);  // only read through, see RecordDeleting
  if (sortComparator_ != nullptr) {
    SortValue eValue = SortValueOf(other);
    int32_t c =
        sortComparator_->CompareValues(pValue.bytes, pValue.length, eValue.bytes, eValue.length);
    if (c != 0) return c;
  }
  for (int32_t i = 0; i < secondaryComparators_.count(); ++i) {
    int32_t c = secondaryComparators_[i]->Compare(&p, &other);
    if (c != 0) return c;
  }
  return pIndex < e ? -1 : 1;  // ascending record index decides the rest
}

int32_t RecordView::SearchBucket(ViewBucket& bucket, RecordHandle& p, SortValue pValue,
                                 bool* found) {
  const GrowableArray<int32_t>& elements = bucket.elements();
  int32_t low = 0, high = elements.count();
  while (low < high) {
    int32_t middle = low + (high - low) / 2;
    int32_t c = CompareRecords(p, pValue, elements[middle]);
    if (c == 0) {
      *found = true;
      return middle;
    }
    if (c < 0) {
      high = middle;
    } else {
      low = middle + 1;
    }
  }
  *found = false;
  return low;
}

// Adding and removing one record.

void RecordView::AddRecord(RecordHandle& record) {
  int32_t group = GroupOf(record);
  if (group < 0) return;
  MakeBucketsUpTo(group);
  ViewBucket& bucket = *buckets_[group];
  bool found;
  int32_t index = record.Index();
  int32_t at = SearchBucket(bucket, record, SortValueOf(record), &found);
  if (!found) bucket.elements().Insert(at, 1, &index);
}

void RecordView::RemoveRecord(RecordHandle& record) {
  int32_t group = GroupOf(record);
  if (group < 0 || group >= buckets_.count()) return;
  ViewBucket& bucket = *buckets_[group];
  bool found;
  int32_t at = SearchBucket(bucket, record, SortValueOf(record), &found);
  if (found) bucket.elements().Remove(at, 1);
  // An empty bucket in the middle keeps the later groups at their numbers; at the end it
  // holds nothing up.
  if (group == buckets_.count() - 1) RemoveTrailingEmptyBuckets();
}

// Buckets.

void RecordView::MakeBucketsUpTo(int32_t group) {
  int32_t first = buckets_.count();
  if (group < first) return;
  buckets_.Insert(first, group + 1 - first, nullptr);
  for (int32_t i = first; i <= group; ++i) {
    try {
      buckets_[i] = new ViewBucket(descending_);
    } catch (...) {
      buckets_.Remove(i, group + 1 - i);  // no bucket is ever left null
      throw;
    }
  }
}

void RecordView::RemoveTrailingEmptyBuckets() {
  int32_t kept = buckets_.count();
  while (kept > 0 && buckets_[kept - 1]->Count() == 0) --kept;
  if (kept == buckets_.count()) return;
  for (int32_t i = kept; i < buckets_.count(); ++i) delete buckets_[i];
  buckets_.Remove(kept, buckets_.count() - kept);
}

void RecordView::FreeBuckets() {
  for (int32_t i = 0; i < buckets_.count(); ++i) delete buckets_[i];
  buckets_.Clear();
}

bool RecordView::SetDescending(bool descending) {
  bool previous = descending_;
  if (descending == previous) return previous;
  descending_ = descending;
  for (int32_t i = 0; i < buckets_.count(); ++i) buckets_[i]->SetDescending(descending);
  return previous;
}

// Building and reading.

void RecordView::Invalidate() {
  if (stale_) return;
  FreeBuckets();
  stale_ = true;
}

void RecordView::Rebuild() {
  stale_ = false;
  FreeBuckets();
  for (int32_t index = 0; index < database_->RecordCount(); ++index) {
    RecordHandle record(database_, index);  // only read through, see RecordDeleting
    if (Passes(record)) AddRecord(record);
  }
}

int32_t RecordView::Refresh(int32_t) {
  if (stale_) Rebuild();
  return 0;
}

int32_t RecordView::TotalCount() {
  if (stale_) Rebuild();
  int32_t total = 0;
  for (int32_t i = 0; i < buckets_.count(); ++i) total += buckets_[i]->Count();
  return total;
}

int32_t RecordView::BucketCount() {
  if (stale_) Rebuild();
  return buckets_.count();
}

ViewBucket* RecordView::Bucket(int32_t i) {
  if (stale_) Rebuild();
  if (i < 0 || i >= buckets_.count()) return ViewBucket::SharedEmpty();
  return buckets_[i];
}

// Searches by sort value.

ViewRange RecordView::EqualArrayRange(ViewBucket& bucket, SortValue value) {
  const GrowableArray<int32_t>& elements = bucket.elements();
  // The first element for which the value does not go after it (first), and the first before
  // which it goes (end).
  auto firstWhere = [&](bool (*holds)(int32_t)) {
    int32_t low = 0, high = elements.count();
    while (low < high) {
      int32_t middle = low + (high - low) / 2;
      RecordHandle element(database_, elements[middle]);  // only read through
      SortValue elementValue = SortValueOf(element);
      int32_t c = sortComparator_->CompareValues(value.bytes, value.length, elementValue.bytes,
                                                 elementValue.length);
      if (holds(c)) {
        high = middle;
      } else {
        low = middle + 1;
      }
    }
    return low;
  };
  return {firstWhere([](int32_t c) { return c <= 0; }),
          firstWhere([](int32_t c) { return c < 0; })};
}

ViewRange* RecordView::EqualRange(ViewRange* out, int32_t bucketNumber, const void* bytes,
                                  uint32_t length) {
  if (stale_) Rebuild();
  *out = {0, 0};
  // Without a sort comparator no value can compare equal.
  if (bucketNumber < 0 || bucketNumber >= buckets_.count() || sortComparator_ == nullptr) {
    return out;
  }
  ViewBucket& bucket = *buckets_[bucketNumber];
  ViewRange range = EqualArrayRange(bucket, {bytes, length});
  if (descending_) {
    // The bucket is read from the end: give positions that its At understands.
    int32_t count = bucket.Count();
    range = {count - range.end, count - range.first};
  }
  *out = range;
  return out;
}

int32_t RecordView::Find(int32_t bucketNumber, const void* bytes, uint32_t length) {
  ViewRange range;
  EqualRange(&range, bucketNumber, bytes, length);
  return range.first < range.end ? range.first : -1;
}

}  // namespace photobox
