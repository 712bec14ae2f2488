// An estimate of the time a run has left, for the progress window: none in the first seconds,
// when a few steps say little, and after that one that follows the run's pace without jumping
// down with every quick step.
//
// The work is reckoned by what takes the time: the bytes still to copy, and a cost of its own
// for every file or folder the run opens or makes, which the file system takes whatever the
// bytes. Counted by steps alone, a run that ends with many small comment files after its
// pictures says seconds where a fraction of one is left.
//
// The pace is the slower of the whole run's and the last few seconds', and a longer estimate is
// shown at once: the system takes the first gigabytes of copies into its cache many times faster
// than the disk then writes the rest, and a run whose pace is reckoned from its start alone says
// "a few seconds" through the last third of such a run.
#ifndef RUNTIME_REMAINING_TIME_H_
#define RUNTIME_REMAINING_TIME_H_

#include <cstdint>
#include <deque>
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
  // How quickly the shown estimate takes up a quicker pace: after this many seconds it has moved
  // about two thirds of the way to the new figure.
  static constexpr double kSmoothingSeconds = 5;
  // The pace is the work done in the last this many seconds, or since the start.
  static constexpr double kPaceSeconds = 5;
  // What a file opened or made costs, counted as bytes copied: about 0.2 ms against 2 GB a
  // second under Wine here, 1 ms against 100 MB a second on a home computer's disk.
  static constexpr uint64_t kBytesPerFile = 256 * 1024;

  // After `done` of `total`, `elapsed` seconds into the run: the seconds left, or none yet.
  // Called with elapsed times that never go back.
  std::optional<double> Update(const RunWork& done, const RunWork& total, double elapsed);

 private:
  struct Mark {
    double elapsed;
    double done;
  };
  // Marks a moment of the run, a few a second at most, and keeps one from before the pace's
  // stretch.
  void Note(double elapsed, double done);

  std::deque<Mark> marks_{{0, 0}};
  std::optional<double> shown_;
  double shownAt_ = 0;
};

}  // namespace QV

#endif  // RUNTIME_REMAINING_TIME_H_
