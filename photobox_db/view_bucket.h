// ViewBucket: one group of a record view: the record indices of the group, kept sorted by the
// view's order, read front to back or, for a descending view, back to front. The view owns its
// buckets; a client only reads them, and only until the view changes.
#ifndef PHOTOBOX_DB_VIEW_BUCKET_H_
#define PHOTOBOX_DB_VIEW_BUCKET_H_

#include <cstdint>

#include "photobox_db/counted_array.h"

namespace photobox {

class ViewBucket final {
 public:
  virtual int32_t Count();
  // The record index at that position in the view's order, or -1 when there is none.
  virtual int32_t At(int32_t position);
  // The position of the record index in the view's order, or -1 when it is not here.
  virtual int32_t PositionOf(int32_t recordIndex);

  // The bucket given out for a group that does not exist: empty, shared by the whole process.
  static ViewBucket* SharedEmpty();

 private:
  friend class RecordView;

  explicit ViewBucket(bool descending) : descending_(descending) {}
  ~ViewBucket() = default;

  // The view's own access: positions in the array, which is always in ascending order.
  GrowableArray<int32_t>& elements() { return elements_; }
  void SetDescending(bool descending) { descending_ = descending; }
  // A position of the array counted from the other end when descending, and back.
  int32_t Oriented(int32_t position) const {
    return descending_ ? elements_.count() - 1 - position : position;
  }

  GrowableArray<int32_t> elements_;
  bool descending_;
};

}  // namespace photobox

#endif  // PHOTOBOX_DB_VIEW_BUCKET_H_
