// How amounts and the time left read to the user: counts, sizes and durations, and the estimate
// of the time a run has left.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "runtime/progress_count.h"
#include "runtime/quantities.h"
#include "runtime/remaining_time.h"
#include "tests/support/program_in_folder.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/show_text.h"

namespace {

using QV::RemainingTime;
using testing_support::ProgramInFolder;
using testing_support::ScratchFolder;
using testing_support::Show;
using testing_support::WriteFileBytes;

TEST(QuantitiesTest, CountsAndSizes) {
  EXPECT_EQ(QV::GroupedNumber(0), "0");
  EXPECT_EQ(QV::GroupedNumber(999), "999");
  EXPECT_EQ(QV::GroupedNumber(1234), "1,234");
  EXPECT_EQ(QV::GroupedNumber(1234567), "1,234,567");
  EXPECT_EQ(QV::SizeInUnits(0), "0.0 KB");
  EXPECT_EQ(QV::SizeInUnits(12 * 1024), "12 KB");
  EXPECT_EQ(QV::SizeInUnits(1536 * 1024), "1.5 MB");
  EXPECT_EQ(QV::SizeInUnits(820ull << 20), "820 MB");
  EXPECT_EQ(QV::SizeInUnits(3ull << 30), "3.0 GB");
}

// A size never reads four digits of one unit: from 1,000 on it is the next unit, also where the
// rounding alone would make 1,000 of it.
TEST(QuantitiesTest, SizesTakeTheNextUnitAtAThousand) {
  struct Case {
    uint64_t bytes;
    const char* shown;
  };
  for (const Case& c : {
           Case{300, "0.3 KB"}, Case{999 * 1024, "999 KB"},
           Case{999 * 1024 + 600, "0.98 MB"},  // 999.6 KB would read "1000 KB"
           Case{1000 * 1024, "0.98 MB"}, Case{1023 * 1024, "1.0 MB"},  // 0.999 MB reads as 1.00
           Case{1024 * 1024, "1.0 MB"}, Case{10444000, "10 MB"},       // 9.96 MB reads as 10.0
           Case{1000ull << 20, "0.98 GB"}, Case{1023ull << 20, "1.0 GB"},
           Case{5000ull << 40, "5000 TB"},  // no unit above
       }) {
    EXPECT_EQ(QV::SizeInUnits(c.bytes), c.shown) << c.bytes << " bytes";
  }
}

TEST(QuantitiesTest, DurationsAreRoundedUpInTheSettingsWords) {
  ScratchFolder dir;
  ProgramInFolder program(dir / "program\\");
  WriteFileBytes(dir / "program\\Env\\DataConv\\DataConv.ini",
                 "[DIALOG]\r\nDURATION_SECONDS=%s s\r\nDURATION_MINUTES=%s min\r\n"
                 "DURATION_HOURS=%s h %s min\r\n");
  struct Case {
    double seconds;
    const char* shown;
  };
  for (const Case& c :
       {Case{0, "5 s"}, Case{-3, "5 s"}, Case{0.4, "5 s"}, Case{41, "45 s"}, Case{89, "90 s"},
        Case{90, "2 min"}, Case{150, "3 min"}, Case{3500, "59 min"}, Case{3600, "1 h 0 min"},
        Case{5000, "1 h 24 min"}, Case{400000, "111 h 7 min"}}) {
    EXPECT_EQ(Show(QV::DurationText(c.seconds, QV::DurationWords::FromSettings())), c.shown)
        << c.seconds;
  }
}

TEST(QuantitiesTest, WithoutTheSettingsWordsNoDurationIsShown) {
  ScratchFolder dir;
  ProgramInFolder program(dir / "program\\");
  EXPECT_TRUE(QV::DurationText(100, QV::DurationWords::FromSettings()).IsAbsent());
}

TEST(ProgressCountTest, TheCountThenTheTimeLeftOnceKnown) {
  QV::ProgressCountTexts texts{QV::QV_String("Making albums"),
                               QV::QV_String("%s / %s pictures%s"),
                               QV::QV_String(", %s left"),
                               {QV::QV_String("%s s"), QV::QV_String("%s min"), {}}};
  EXPECT_EQ(Show(QV::ProgressCountLine(texts, 1234, 5000, std::nullopt)),
            "Making albums\n1,234 / 5,000 pictures");
  EXPECT_EQ(Show(QV::ProgressCountLine(texts, 1234, 5000, 150)),
            "Making albums\n1,234 / 5,000 pictures, 3 min left");
  // Hours have no words here: the count stands alone rather than a half-filled template.
  EXPECT_EQ(Show(QV::ProgressCountLine(texts, 1, 5000, 7200)), "Making albums\n1 / 5,000 pictures");
  texts.intro = QV::QV_String();
  EXPECT_EQ(Show(QV::ProgressCountLine(texts, 0, 5, std::nullopt)), "0 / 5 pictures");
  texts.count = QV::QV_String();
  EXPECT_TRUE(QV::ProgressCountLine(texts, 0, 5, 3).IsAbsent());
}

TEST(RemainingTimeTest, NoneInTheFirstSecondsThenThePaceOfTheRun) {
  RemainingTime left;
  EXPECT_EQ(left.Update(0, 100, 0), std::nullopt);
  EXPECT_EQ(left.Update(10, 100, 1), std::nullopt);
  EXPECT_EQ(left.Update(20, 100, 2.9), std::nullopt);
  // 30 of 100 steps in 3 seconds: 70 more take 7.
  EXPECT_DOUBLE_EQ(*left.Update(30, 100, 3), 7);
  EXPECT_EQ(left.Update(100, 100, 10), 0.0);
}

TEST(RemainingTimeTest, FollowsAChangeOfPaceWithoutJumping) {
  RemainingTime left;
  // One step a second for a minute: 240 seconds left.
  double shown = *left.Update(60, 300, 60);
  EXPECT_DOUBLE_EQ(shown, 240);
  // Then a burst: 100 steps in one second. The pace of the whole run says about 53 seconds;
  // the estimate moves towards that by a fifth of the way or so, not all at once.
  double after = *left.Update(160, 300, 61);
  EXPECT_LT(after, 230);
  EXPECT_GT(after, 190);
  // Asked often or seldom, the same times give nearly the same estimate.
  RemainingTime often, seldom;
  often.Update(10, 1000, 10);
  seldom.Update(10, 1000, 10);
  for (int second = 11; second <= 40; ++second) often.Update(second * 5 - 40, 1000, second);
  EXPECT_NEAR(*often.Update(160, 1000, 40), *seldom.Update(160, 1000, 40), 60);
}

}  // namespace
