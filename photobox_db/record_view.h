// RecordView: a live index over the records of one database: the live records that pass a
// filter, split into numbered groups (buckets) by a group key, each group sorted. Its filter,
// group key and comparators are operands that the client supplies; the view owns them. The
// database tells every view of each change, so that a view stays current record by record; a
// view that is stale is rebuilt from all records on its next read. Stored views are written to
// the file as index definitions and made again when the file is opened.
#ifndef PHOTOBOX_DB_RECORD_VIEW_H_
#define PHOTOBOX_DB_RECORD_VIEW_H_

#include <cstdint>
#include <string>

#include "photobox_db/counted_array.h"
#include "photobox_db/save_sink.h"
#include "photobox_db/view_bucket.h"
#include "photobox_db/view_operand.h"

namespace photobox {

class RecordDatabase;
class RecordHandle;

enum class FilterOperator : int32_t { kAnd = 0, kOr = 1, kExclusiveOr = 2, kNot = 3 };

struct FilterTerm {
  ViewOperand* operand;
  FilterOperator op;
};

// Positions in a bucket, in the view's order: the first of a run and the one after its last.
struct ViewRange {
  int32_t first;
  int32_t end;
};

class RecordView {
 public:
  // A new view on the database, registered at the end of its view list, empty and stale.
  static RecordView* Create(RecordDatabase* database);

  // Unregisters the view and frees it with its buckets and operands; does nothing for a
  // database's own default view, which the database frees.
  virtual void Release();

  // Clones: new views on the same database, registered, not stored, stale, that the caller
  // releases. A clone has the view's descending flag, name, filter, secondary comparators and
  // group key (operands cloned), but no sort comparator. An operand given to a clone now
  // belongs to the new view.
  virtual RecordView* Clone();
  // Takes away the not term that begins the filter, or puts one in front.
  virtual RecordView* CloneWithNot();
  // (operand, and) or (operand, or) in front of the filter: it applies to what all the other
  // terms give.
  virtual RecordView* CloneWithAnd(ViewOperand* operand);
  virtual RecordView* CloneWithOr(ViewOperand* operand);
  // The operand becomes the first secondary comparator.
  virtual RecordView* CloneWithSecondaryComparator(ViewOperand* operand);
  virtual RecordView* CloneWithGroupKey(ViewOperand* operand);
  // Records ordered first by the comparator over their values of that field.
  virtual RecordView* CloneWithSort(ViewOperand* comparator, int32_t fieldId);

  // Reads. Each rebuilds a stale view first.
  virtual int32_t TotalCount();
  virtual int32_t BucketCount();
  // Bucket i, or the shared empty bucket when there is no such group.
  virtual ViewBucket* Bucket(int32_t i);

  // Reads every bucket back to front or front to back; returns the previous flag.
  virtual bool SetDescending(bool descending);
  // Frees the buckets; the next read rebuilds them.
  virtual void Invalidate();
  // Builds the buckets again from every record of the database.
  virtual void Rebuild();
  // Rebuilds a stale view; 0.
  virtual int32_t Refresh(int32_t ignored);

  // The name, or null.
  virtual const char* Name() const;
  // Replaces the name by a copy and returns it; null clears it.
  virtual const char* SetName(const char* name);

  // The position in the bucket (view order) of the first record whose sort-field value
  // compares equal to the value by the sort comparator, or -1.
  virtual int32_t Find(int32_t bucket, const void* bytes, uint32_t length);
  // The positions in the bucket (view order) of the records whose sort-field value compares
  // equal to the value; when there is none, both are where such a record would go.
  virtual ViewRange* EqualRange(ViewRange* out, int32_t bucket, const void* bytes, uint32_t length);

  RecordDatabase* database() const { return database_; }
  bool stale() const { return stale_; }
  const ExactArray<FilterTerm>& filter() const { return filter_; }
  const ExactArray<ViewOperand*>& secondaryComparators() const { return secondaryComparators_; }
  ViewOperand* groupKey() const { return groupKey_; }
  ViewOperand* sortComparator() const { return sortComparator_; }
  int32_t sortFieldId() const { return sortFieldId_; }

  // Building a view from an index definition; each operand now belongs to the view. A loader
  // appends all the terms of a definition at once: the tables are copied on every change.
  void AppendFilterTerm(ViewOperand* operand, FilterOperator op);
  void AppendFilterTerms(const FilterTerm* terms, int32_t count);
  void AppendSecondaryComparator(ViewOperand* operand);
  void AppendSecondaryComparators(ViewOperand* const* operands, int32_t count);
  void SetGroupKey(ViewOperand* operand);
  void SetSortComparator(ViewOperand* operand);

  // Frees the view whatever its ownership; for the database as it is released.
  void Destroy();

  // Writes the view as an index definition: its filter terms, secondary comparators, group
  // key, sort comparator and name, then the end letter. Throws SaveFailure when an operand
  // cannot write itself.
  void WriteIndexDefinition(SaveSink& sink) const;

  // True when a change of that field can change the view's contents.
  bool DependsOn(int32_t fieldId) const;

 protected:
  explicit RecordView(RecordDatabase* database) : database_(database) {}
  virtual ~RecordView();

 private:
  friend class RecordDatabase;

  // A record's value of the sort field; none is null and 0.
  struct SortValue {
    const void* bytes;
    uint32_t length;
  };

  // Live maintenance, told by the database for every change of a record.
  void FieldChanging(RecordHandle& record, int32_t fieldId);
  void FieldChanged(RecordHandle& record, int32_t fieldId);
  void RecordCreated(RecordHandle& record);
  void RecordDeleting(int32_t index);

  bool Passes(RecordHandle& record);
  // The record's group, or -1 when it is left out of the view.
  int32_t GroupOf(RecordHandle& record);
  SortValue SortValueOf(RecordHandle& record);
  void AddRecord(RecordHandle& record);
  void RemoveRecord(RecordHandle& record);
  // The order of the view: negative when record p (whose sort value is given) goes before the
  // record of index e, 0 for the same record.
  int32_t CompareRecords(RecordHandle& p, SortValue pValue, int32_t e);
  // Where p is in the bucket's array (found), or where it would go.
  int32_t SearchBucket(ViewBucket& bucket, RecordHandle& p, SortValue pValue, bool* found);
  // Array positions of the records whose sort value compares equal to the value.
  ViewRange EqualArrayRange(ViewBucket& bucket, SortValue value);

  void MakeBucketsUpTo(int32_t group);
  void RemoveTrailingEmptyBuckets();
  void FreeBuckets();

  RecordDatabase* database_;
  ExactArray<ViewBucket*> buckets_;  // indexed by group number
  bool descending_ = false;
  bool stale_ = true;
  bool hasName_ = false;
  std::string name_;
  ExactArray<FilterTerm> filter_;
  ExactArray<ViewOperand*> secondaryComparators_;
  ViewOperand* groupKey_ = nullptr;
  ViewOperand* sortComparator_ = nullptr;
  int32_t sortFieldId_ = -1;  // -1: none
  bool owned_ = false;
};

}  // namespace photobox

#endif  // PHOTOBOX_DB_RECORD_VIEW_H_
