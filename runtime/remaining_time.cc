#include "runtime/remaining_time.h"

#include <algorithm>
#include <cmath>

namespace QV {
namespace {

double Units(const RunWork& work) {
  return static_cast<double>(work.bytes) +
         static_cast<double>(work.files) * static_cast<double>(RemainingTime::kBytesPerFile);
}

}  // namespace

std::optional<double> RemainingTime::Update(const RunWork& done, const RunWork& total,
                                            double elapsed) {
  double doneUnits = Units(done), totalUnits = Units(total);
  if (doneUnits >= totalUnits) return 0.0;
  if (doneUnits <= 0 || elapsed < kFirstEstimateAfter) return shown_;
  // The pace of the whole run so far.
  double raw = elapsed * (totalUnits - doneUnits) / doneUnits;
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
