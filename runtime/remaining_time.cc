#include "runtime/remaining_time.h"

#include <algorithm>
#include <cmath>

namespace QV {
namespace {

constexpr double kMarkEvery = 0.25;

double Units(const RunWork& work) {
  return static_cast<double>(work.bytes) +
         static_cast<double>(work.files) * static_cast<double>(RemainingTime::kBytesPerFile);
}

}  // namespace

std::optional<double> RemainingTime::Update(const RunWork& done, const RunWork& total,
                                            double elapsed) {
  double doneUnits = Units(done), totalUnits = Units(total);
  if (doneUnits >= totalUnits) return 0.0;
  Note(elapsed, doneUnits);
  if (elapsed < kFirstEstimateAfter) return shown_;
  // The slower of the whole run's pace and the last seconds'. The first mark is the start, or one
  // from before the pace's stretch, seconds ago.
  double recent = (doneUnits - marks_.front().done) / (elapsed - marks_.front().elapsed);
  double rate = std::min(recent, doneUnits / elapsed);
  if (!(rate > 0)) return shown_;
  double raw = (totalUnits - doneUnits) / rate;
  // What was shown has run down by the time since. A longer figure is taken at once: a run
  // that slowed down must not go on saying seconds. A shorter one is moved towards by a share
  // that depends on that time, not on how often this is asked.
  double since = std::max(0.0, elapsed - shownAt_);
  double ranDown = shown_ ? std::max(0.0, *shown_ - since) : raw;
  double weight = 1 - std::exp(-since / kSmoothingSeconds);
  shown_ = raw > ranDown ? raw : ranDown + (raw - ranDown) * weight;
  shownAt_ = elapsed;
  return shown_;
}

void RemainingTime::Note(double elapsed, double done) {
  if (elapsed - marks_.back().elapsed >= kMarkEvery) marks_.push_back({elapsed, done});
  while (marks_.size() > 1 && marks_[1].elapsed <= elapsed - kPaceSeconds) marks_.pop_front();
}

}  // namespace QV
