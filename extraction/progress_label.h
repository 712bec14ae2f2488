// The arithmetic of the extraction progress window: where the bar stands after some of the
// photo-box files are done, and the percentage its label shows then ("33%").
#ifndef EXTRACTION_PROGRESS_LABEL_H_
#define EXTRACTION_PROGRESS_LABEL_H_

#include <string>

namespace extraction {

class ProgressLabel {
 public:
  static constexpr int kLower = 0;
  static constexpr int kUpper = 100;
  static constexpr int kDefaultStepCount = 10;

  ProgressLabel() = default;
  ProgressLabel(int lower, int upper) : lower_(lower), upper_(upper) {}

  int lower() const { return lower_; }
  int upper() const { return upper_; }
  // The number of steps after which the bar is full: one per photo-box file of the run.
  void SetStepCount(int count) { stepCount_ = count; }

  // The bar's position after `done` steps: the share of the range they cover, so that the bar
  // moves with any number of files and is full after the last one. A fixed step of
  // range / count in whole numbers would be 0 with more files than the range has units, and
  // would end short of full with most counts.
  int PositionAfterSteps(int done) const;
  // The label for a bar at `position`: the share of the range covered, in whole percent, then a
  // percent sign. An empty range reads 0%, where a division would fail.
  std::string TextAt(int position) const;

 private:
  int lower_ = kLower;
  int upper_ = kUpper;
  int stepCount_ = kDefaultStepCount;
};

}  // namespace extraction

#endif  // EXTRACTION_PROGRESS_LABEL_H_
