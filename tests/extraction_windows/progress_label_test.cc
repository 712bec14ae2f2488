#include "extraction/progress_label.h"

#include <gtest/gtest.h>

namespace extraction {
namespace {

// The run sets one step per photo-box file and steps once after each file.
TEST(ProgressLabelTest, LabelAfterTheFirstAndTheLastOfNFiles) {
  struct Case {
    int files;
    const char* first;
    const char* last;
  };
  for (const Case& c : {
           Case{1, "100%", "100%"},
           Case{3, "33%", "100%"},
           Case{7, "14%", "100%"},
           Case{100, "1%", "100%"},
           Case{150, "0%", "100%"},
           Case{100000, "0%", "100%"},
       }) {
    ProgressLabel label;
    label.SetStepCount(c.files);
    EXPECT_EQ(label.TextAt(label.PositionAfterSteps(1)), c.first) << c.files << " files";
    EXPECT_EQ(label.TextAt(label.PositionAfterSteps(c.files)), c.last) << c.files << " files";
  }
}

// With more files than the bar has units it still moves, never backwards, and never past full.
TEST(ProgressLabelTest, TheBarMovesWithManyFiles) {
  ProgressLabel label;
  label.SetStepCount(250);
  int before = label.lower();
  for (int done = 1; done <= 260; ++done) {
    int position = label.PositionAfterSteps(done);
    EXPECT_GE(position, before);
    EXPECT_LE(position, label.upper());
    before = position;
  }
  EXPECT_EQ(label.PositionAfterSteps(125), 50);
}

TEST(ProgressLabelTest, NoStepsAndOtherRanges) {
  ProgressLabel label;
  label.SetStepCount(0);
  EXPECT_EQ(label.PositionAfterSteps(1), 0);
  EXPECT_EQ(label.TextAt(0), "0%");
  EXPECT_EQ(ProgressLabel(10, 60).TextAt(35), "50%");
  EXPECT_EQ(ProgressLabel(0, 3).TextAt(2), "66%");  // truncated, not rounded
  EXPECT_EQ(ProgressLabel(5, 5).TextAt(5), "0%");
}

}  // namespace
}  // namespace extraction
