#include "runtime/remaining_time.h"

#include <algorithm>
#include <cmath>

namespace QV {

std::optional<double> RemainingTime::Update(int64_t done, int64_t total, double elapsed) {
  if (done >= total) return 0.0;
  if (done <= 0 || elapsed < kFirstEstimateAfter) return shown_;
  // The pace of the whole run so far.
  double raw = elapsed * static_cast<double>(total - done) / static_cast<double>(done);
  if (!shown_) {
    shown_ = raw;
  } else {
    // What was shown has run down by the time since; it then moves towards the new figure by a
    // share that depends on that time, not on how often this is asked.
    double since = std::max(0.0, elapsed - shownAt_);
    double ranDown = std::max(0.0, *shown_ - since);
    double weight = 1 - std::exp(-since / kSmoothingSeconds);
    shown_ = ranDown + (raw - ranDown) * weight;
  }
  shownAt_ = elapsed;
  return shown_;
}

}  // namespace QV
