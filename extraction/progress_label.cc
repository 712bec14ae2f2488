#include "extraction/progress_label.h"

#include <cstdint>
#include <cstdio>

namespace extraction {

int ProgressLabel::PositionAfterSteps(int done) const {
  if (stepCount_ <= 0 || done <= 0) return lower_;
  if (done >= stepCount_) return upper_;
  // In 64 bits: a range of millions times thousands of files would overflow an int.
  return static_cast<int>(lower_ + (int64_t{upper_} - lower_) * done / stepCount_);
}

std::string ProgressLabel::TextAt(int position) const {
  int64_t percent = 0;
  if (upper_ > lower_) {
    // In 64 bits: a large position times 100 would overflow an int.
    percent = (int64_t{position} - lower_) * 100 / (int64_t{upper_} - lower_);
  }
  char text[32];
  std::snprintf(text, sizeof text, "%lld%c", static_cast<long long>(percent), '%');
  return text;
}

}  // namespace extraction
