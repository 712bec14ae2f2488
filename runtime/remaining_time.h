// An estimate of the time a run has left, for the progress window: none in the first seconds,
// when a few steps say little, and after that one that follows the run's pace without jumping
// with every slow or quick step. The work is reckoned by what takes the time: the bytes still to
// copy, and a cost of its own for every file or folder the run opens or makes, which the file
// system takes whatever the bytes. Counted by steps alone, a run that ends with many small
// comment files after its pictures would say seconds where a fraction of one is left.
#ifndef RUNTIME_REMAINING_TIME_H_
#define RUNTIME_REMAINING_TIME_H_

#include <cstdint>
#include <optional>

namespace QV {

// Work done or to do: the bytes copied, and the files and folders opened or made.
struct RunWork {
  uint64_t bytes = 0;
  uint64_t files = 0;
};

class RemainingTime {
 public:
  // No estimate before this many seconds of the run.
  static constexpr double kFirstEstimateAfter = 3;
  // How quickly the shown estimate takes up a change of pace: after this many seconds it has
  // moved about two thirds of the way to the new figure.
  static constexpr double kSmoothingSeconds = 5;
  // What a file opened or made costs, counted as bytes copied: about 0.2 ms against 2 GB a
  // second under Wine here, 1 ms against 100 MB a second on a home computer's disk.
  static constexpr uint64_t kBytesPerFile = 256 * 1024;

  // After `done` of `total`, `elapsed` seconds into the run: the seconds left, or none yet.
  // Called with elapsed times that never go back.
  std::optional<double> Update(const RunWork& done, const RunWork& total, double elapsed);

 private:
  std::optional<double> shown_;
  double shownAt_ = 0;
};

}  // namespace QV

#endif  // RUNTIME_REMAINING_TIME_H_
