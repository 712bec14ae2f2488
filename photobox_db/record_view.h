// RecordView: a live index over the records of one database: the live records that pass a
// filter, split into groups by a group key, each group sorted. Its filter, group key and
// comparators are operands that the client supplies; the view owns them. Stored views are
// written to the file as index definitions and made again when the file is opened.
#ifndef PHOTOBOX_DB_RECORD_VIEW_H_
#define PHOTOBOX_DB_RECORD_VIEW_H_

#include <cstdint>
#include <string>

#include "photobox_db/counted_array.h"
#include "photobox_db/view_operand.h"

namespace photobox {

class RecordDatabase;

enum class FilterOperator : int32_t { kAnd = 0, kOr = 1, kExclusiveOr = 2, kNot = 3 };

struct FilterTerm {
  ViewOperand* operand;
  FilterOperator op;
};

class RecordView {
 public:
  // A new view on the database, registered at the end of its view list, empty and stale.
  static RecordView* Create(RecordDatabase* database);

  // Unregisters the view and frees it with its operands; does nothing for a database's own
  // default view, which the database frees.
  virtual void Release();
  // The name, or null.
  virtual const char* Name() const;
  // Replaces the name by a copy; null clears it.
  virtual const char* SetName(const char* name);

  RecordDatabase* database() const { return database_; }
  bool stale() const { return stale_; }
  const ExactArray<FilterTerm>& filter() const { return filter_; }
  const ExactArray<ViewOperand*>& secondaryComparators() const { return secondaryComparators_; }
  ViewOperand* groupKey() const { return groupKey_; }
  ViewOperand* sortComparator() const { return sortComparator_; }
  int32_t sortFieldId() const { return sortFieldId_; }

  // Building a view from an index definition; each operand now belongs to the view.
  void AppendFilterTerm(ViewOperand* operand, FilterOperator op);
  void AppendSecondaryComparator(ViewOperand* operand);
  void SetGroupKey(ViewOperand* operand);
  void SetSortComparator(ViewOperand* operand);

  // Frees the view whatever its ownership; for the database as it is released.
  void Destroy();

  // True when a change of that field can change the view's contents.
  bool DependsOn(int32_t fieldId) const;
  // Marks the contents out of date, to be rebuilt on the next read.
  void Invalidate() { stale_ = true; }

 protected:
  explicit RecordView(RecordDatabase* database) : database_(database) {}
  virtual ~RecordView();

 private:
  friend class RecordDatabase;

  RecordDatabase* database_;
  bool descending_ = false;
  bool stale_ = true;
  bool hasName_ = false;
  std::string name_;
  ExactArray<FilterTerm> filter_;
  ExactArray<ViewOperand*> secondaryComparators_;
  ViewOperand* groupKey_ = nullptr;
  ViewOperand* sortComparator_ = nullptr;
  int32_t sortFieldId_ = -1;
  bool owned_ = false;
};

}  // namespace photobox

#endif  // PHOTOBOX_DB_RECORD_VIEW_H_
