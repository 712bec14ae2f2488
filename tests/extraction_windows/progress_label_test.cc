#include "extraction/progress_label.h"

#include <gtest/gtest.h>

namespace extraction {
namespace {

// The run sets the step to 100 / n for n photo-box files and steps once after each file.
TEST(ProgressLabelTest, LabelAfterTheLastOfNFiles) {
  struct Case {
    int files;
    const char* first;
    const char* last;
  };
  for (const Case& c : {
           Case{1, "100%", "100%"}, Case{3, "33%", "99%"}, Case{7, "14%", "98%"},
           Case{100, "1%", "100%"}, Case{101, "0%", "0%"},  // a step of 0: the bar never moves
       }) {
    ProgressLabel label;
    label.SetStep(100 / c.files);
    int position = label.lower();
    for (int file = 1; file <= c.files; ++file) {
      position = label.PositionAfterStep(position);
      if (file == 1) {
        EXPECT_EQ(label.TextAt(position), c.first) << c.files << " files";
      }
    }
    EXPECT_EQ(label.TextAt(position), c.last) << c.files << " files";
  }
}

TEST(ProgressLabelTest, DefaultStepAndOtherRanges) {
  ProgressLabel label;
  EXPECT_EQ(label.PositionAfterStep(0), 10);
  EXPECT_EQ(label.TextAt(0), "0%");
  EXPECT_EQ(ProgressLabel(10, 60).TextAt(35), "50%");
  EXPECT_EQ(ProgressLabel(0, 3).TextAt(2), "66%");  // truncated, not rounded
  EXPECT_EQ(ProgressLabel(5, 5).TextAt(5), "0%");
}

}  // namespace
}  // namespace extraction
