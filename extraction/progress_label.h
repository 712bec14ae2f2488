// The arithmetic of the extraction progress window: where one step takes the bar, and the
// percentage its label shows then ("33%").
#ifndef EXTRACTION_PROGRESS_LABEL_H_
#define EXTRACTION_PROGRESS_LABEL_H_

#include <string>

namespace extraction {

class ProgressLabel {
 public:
  static constexpr int kLower = 0;
  static constexpr int kUpper = 100;
  static constexpr int kDefaultStep = 10;

  ProgressLabel() = default;
  ProgressLabel(int lower, int upper) : lower_(lower), upper_(upper) {}

  int lower() const { return lower_; }
  int upper() const { return upper_; }
  int step() const { return step_; }
  void SetStep(int step) { step_ = step; }

  // The bar's position after one step from `before`.
  int PositionAfterStep(int before) const { return before + step_; }
  // The label for a bar at `position`: the share of the range covered, in whole percent, then a
  // percent sign. An empty range reads 0%, where a division would fail.
  std::string TextAt(int position) const;

 private:
  int lower_ = kLower;
  int upper_ = kUpper;
  int step_ = kDefaultStep;
};

}  // namespace extraction

#endif  // EXTRACTION_PROGRESS_LABEL_H_
