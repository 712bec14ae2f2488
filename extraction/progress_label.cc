#include "extraction/progress_label.h"

#include <cstdint>
#include <cstdio>

namespace extraction {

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
