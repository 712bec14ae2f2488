#include "photobox_db/view_bucket.h"

namespace photobox {

int32_t ViewBucket::Count() { return elements_.count(); }

int32_t ViewBucket::At(int32_t position) {
  if (position < 0 || position >= elements_.count()) return -1;
  return elements_[Oriented(position)];
}

int32_t ViewBucket::PositionOf(int32_t recordIndex) {
  for (int32_t i = elements_.count() - 1; i >= 0; --i) {
    if (elements_[i] == recordIndex) return Oriented(i);
  }
  return -1;
}

ViewBucket* ViewBucket::SharedEmpty() {
  // Never changed: a view only gives it out to be read.
  static ViewBucket empty(false);
  return &empty;
}

}  // namespace photobox
