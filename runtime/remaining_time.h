// An estimate of the time a run of many equal steps has left, for the progress window: none in
// the first seconds, when a few steps say little, and after that one that follows the run's
// pace without jumping with every slow or quick step (a large picture, a folder made).
#ifndef RUNTIME_REMAINING_TIME_H_
#define RUNTIME_REMAINING_TIME_H_

#include <cstdint>
#include <optional>

namespace QV {

class RemainingTime {
 public:
  // No estimate before this many seconds of the run.
  static constexpr double kFirstEstimateAfter = 3;
  // How quickly the shown estimate takes up a change of pace: after this many seconds it has
  // moved about two thirds of the way to the new figure.
  static constexpr double kSmoothingSeconds = 5;

  // After `done` of `total` steps, `elapsed` seconds into the run: the seconds left, or none yet.
  // Called with elapsed times that never go back.
  std::optional<double> Update(int64_t done, int64_t total, double elapsed);

 private:
  std::optional<double> shown_;
  double shownAt_ = 0;
};

}  // namespace QV

#endif  // RUNTIME_REMAINING_TIME_H_
