// How amounts and the time left read to the user: counts, sizes and durations, and the estimate
// of the time a run has left.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "runtime/progress_count.h"
#include "runtime/quantities.h"
#include "runtime/remaining_time.h"
#include "tests/support/program_in_folder.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/show_text.h"

namespace {

using QV::RemainingTime;
using QV::RunWork;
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

// Under five seconds a duration is "a few seconds"; a settings file of an earlier version, without
// those words, says 5 seconds there.
TEST(QuantitiesTest, DurationsAreRoundedUpInTheSettingsWords) {
  ScratchFolder dir;
  ProgramInFolder program(dir / "program\\");
  const std::string words =
      "[DIALOG]\r\nDURATION_SECONDS=%s s\r\nDURATION_MINUTES=%s min\r\n"
      "DURATION_HOURS=%s h %s min\r\n";
  struct Case {
    double seconds;
    const char* shown;
    const char* shownBefore;  // without the words for a few seconds
  };
  for (const Case& c :
       {Case{0, "a few s", "5 s"}, Case{-3, "a few s", "5 s"}, Case{0.4, "a few s", "5 s"},
        Case{4.9, "a few s", "5 s"}, Case{5, "5 s", "5 s"}, Case{41, "45 s", "45 s"},
        Case{89, "90 s", "90 s"}, Case{90, "2 min", "2 min"}, Case{150, "3 min", "3 min"},
        Case{3500, "59 min", "59 min"}, Case{3600, "1 h 0 min", "1 h 0 min"},
        Case{5000, "1 h 24 min", "1 h 24 min"}, Case{400000, "111 h 7 min", "111 h 7 min"}}) {
    WriteFileBytes(dir / "program\\Env\\DataConv\\DataConv.ini",
                   words + "DURATION_FEWSECONDS=a few s\r\n");
    EXPECT_EQ(Show(QV::DurationText(c.seconds, QV::DurationWords::FromSettings())), c.shown)
        << c.seconds;
    WriteFileBytes(dir / "program\\Env\\DataConv\\DataConv.ini", words);
    EXPECT_EQ(Show(QV::DurationText(c.seconds, QV::DurationWords::FromSettings())), c.shownBefore)
        << c.seconds;
  }
}

TEST(QuantitiesTest, WithoutTheSettingsWordsNoDurationIsShown) {
  ScratchFolder dir;
  ProgramInFolder program(dir / "program\\");
  EXPECT_TRUE(QV::DurationText(100, QV::DurationWords::FromSettings()).IsAbsent());
}

TEST(ProgressCountTest, TheCountTheSizeThenTheTimeLeftOnceKnown) {
  QV::ProgressCountTexts texts{QV::QV_String("Making albums"),
                               QV::QV_String("%s / %s pictures%s"),
                               QV::QV_String(", %s / %s"),
                               QV::QV_String(", %s left"),
                               {QV::QV_String("%s s"), QV::QV_String("%s min"), {}, {}}};
  const QV::ProgressCount count{1234, 5000, 1536 << 20, uint64_t{6} << 30};
  EXPECT_EQ(Show(QV::ProgressCountLine(texts, count, std::nullopt)),
            "Making albums\n1,234 / 5,000 pictures, 1.5 GB / 6.0 GB");
  EXPECT_EQ(Show(QV::ProgressCountLine(texts, count, 150)),
            "Making albums\n1,234 / 5,000 pictures, 1.5 GB / 6.0 GB, 3 min left");
  // Hours have no words here: no half-filled template.
  EXPECT_EQ(Show(QV::ProgressCountLine(texts, {1, 5000, 0, 0}, 7200)),
            "Making albums\n1 / 5,000 pictures, 0.0 KB / 0.0 KB");
  // A settings file of an earlier version has no words for the size.
  texts.intro = QV::QV_String();
  texts.size = QV::QV_String();
  EXPECT_EQ(Show(QV::ProgressCountLine(texts, {0, 5, 0, 0}, std::nullopt)), "0 / 5 pictures");
  EXPECT_EQ(Show(QV::ProgressCountLine(texts, count, 150)), "1,234 / 5,000 pictures, 3 min left");
  texts.count = QV::QV_String();
  EXPECT_TRUE(QV::ProgressCountLine(texts, count, 3).IsAbsent());
}

// Files alone: a run that copies nothing.
RunWork Files(uint64_t files) { return {0, files}; }

TEST(RemainingTimeTest, NoneInTheFirstSecondsThenThePaceOfTheRun) {
  RemainingTime left;
  EXPECT_EQ(left.Update(Files(0), Files(100), 0), std::nullopt);
  EXPECT_EQ(left.Update(Files(10), Files(100), 1), std::nullopt);
  EXPECT_EQ(left.Update(Files(20), Files(100), 2.9), std::nullopt);
  // 30 of 100 steps in 3 seconds: 70 more take 7.
  EXPECT_DOUBLE_EQ(*left.Update(Files(30), Files(100), 3), 7);
  EXPECT_EQ(left.Update(Files(100), Files(100), 10), 0.0);
}

TEST(RemainingTimeTest, FollowsAChangeOfPaceWithoutJumping) {
  RemainingTime left;
  // One step a second for a minute: 240 seconds left.
  double shown = *left.Update(Files(60), Files(300), 60);
  EXPECT_DOUBLE_EQ(shown, 240);
  // Then a burst: 100 steps in one second. The pace of the whole run says about 53 seconds;
  // the estimate moves towards that by a fifth of the way or so, not all at once.
  double after = *left.Update(Files(160), Files(300), 61);
  EXPECT_LT(after, 230);
  EXPECT_GT(after, 190);
  // Asked often or seldom, the same times give nearly the same estimate.
  RemainingTime often, seldom;
  often.Update(Files(10), Files(1000), 10);
  seldom.Update(Files(10), Files(1000), 10);
  for (int second = 11; second <= 40; ++second)
    often.Update(Files(second * 5 - 40), Files(1000), second);
  EXPECT_NEAR(*often.Update(Files(160), Files(1000), 40),
              *seldom.Update(Files(160), Files(1000), 40), 60);
}

// A disk as the run meets it: what a byte costs, and what every file opened or made costs. The
// system may take the first bytes into its cache, at 3 GB a second, before the rest go at the
// disk's own speed.
struct Disk {
  double bytesPerSecond;
  double secondsPerFile;
  double cachedBytes = 0;
};

// One kind of step, this many times over: an album's folders, a picture's copy, a comment file.
struct Batch {
  uint64_t count;
  uint64_t bytes;  // each
  uint64_t files;  // each
};

// Plays a run through on a disk, telling `report` the work done and the seconds passed after
// every step and every 16 MB within a copy, as the worker asks the estimate; answers the
// seconds the whole run took. The first report that `report` answers true to ends the play.
double Play(const Disk& disk, const std::vector<Batch>& run,
            const std::function<bool(const RunWork&, double)>& report) {
  constexpr uint64_t kReport = 16 << 20;
  RunWork done;
  double elapsed = 0;
  for (const Batch& batch : run) {
    for (uint64_t i = 0; i < batch.count; ++i) {
      for (uint64_t copied = 0; copied < batch.bytes;) {
        uint64_t piece = std::min(kReport, batch.bytes - copied);
        bool cached = done.bytes + copied < disk.cachedBytes;
        elapsed += piece / (cached ? 3e9 : disk.bytesPerSecond);
        copied += piece;
        if (report({done.bytes + copied, done.files}, elapsed)) return elapsed;
      }
      elapsed += batch.files * disk.secondsPerFile;
      done.bytes += batch.bytes;
      done.files += batch.files;
      if (report(done, elapsed)) return elapsed;
    }
  }
  return elapsed;
}

// The estimate shown at the first moment when no more than `before` seconds of the run are left.
double EstimateWhenLeft(const Disk& disk, const std::vector<Batch>& run, double before) {
  RunWork total;
  for (const Batch& batch : run) {
    total.files += batch.count * batch.files;
    total.bytes += batch.count * batch.bytes;
  }
  double seconds = Play(disk, run, [](const RunWork&, double) { return false; });
  RemainingTime left;
  double shown = -1;
  Play(disk, run, [&](const RunWork& done, double elapsed) {
    shown = left.Update(done, total, elapsed).value_or(-1);
    return seconds - elapsed <= before;
  });
  return shown;
}

// The time left is right in the middle of a run and at its end, whatever the run's mix of large
// and small files, on a fast disk as on a slow one: within a third of the truth, or a second
// where the truth is a few seconds (which the window then shows as such). The runs begin with
// their albums' folders and end with their comment files, which cost a fraction of a second.
TEST(RemainingTimeTest, CountsTheBytesLeftAndACostPerFile) {
  const Disk wine{2e9, 0.0002}, homeDisk{100e6, 0.001};
  // 2,000 albums, 20,000 pictures of 30 KB, 10,000 comment files: about 13 s under Wine.
  const std::vector<Batch> small = {{2000, 0, 6}, {20000, 30 << 10, 2}, {10000, 0, 1}};
  // 200 albums, 2,000 pictures of 1 MB, 1,000 comment files: about 27 s on a home disk.
  const std::vector<Batch> pictures = {{200, 0, 6}, {2000, 1 << 20, 2}, {1000, 0, 1}};
  // 800 albums, 8,000 pictures of 1 MB and 4,000 comment files into a cache that takes 3 GB
  // before the disk writes the rest at 500 MB a second: about 17 s under Wine.
  const Disk filling{0.5e9, 0.0002, 3e9};
  const std::vector<Batch> many = {{800, 0, 6}, {8000, 1 << 20, 2}, {4000, 0, 1}};
  // 10 albums, 100 pictures of 3 MB, a video of 6 GB, 50 comment files: about 67 s there.
  const std::vector<Batch> video = {
      {10, 0, 6}, {100, 3 << 20, 2}, {1, uint64_t{6} << 30, 2}, {50, 0, 1}};
  struct Case {
    const char* run;
    Disk disk;
    const std::vector<Batch>& steps;
    double before;
  };
  for (const Case& c : {Case{"small pictures, in the middle", wine, small, 6},
                        Case{"small pictures, 1.7 s before the end", wine, small, 1.7},
                        Case{"small pictures, 0.45 s before the end", wine, small, 0.45},
                        Case{"pictures on a home disk, in the middle", homeDisk, pictures, 13},
                        Case{"pictures on a home disk, at the end", homeDisk, pictures, 2},
                        Case{"into a cache that fills, in the middle", filling, many, 8},
                        Case{"into a cache that fills, at the end", filling, many, 2},
                        Case{"video on a home disk, in the middle", homeDisk, video, 40},
                        Case{"video on a home disk, at the end", homeDisk, video, 1}}) {
    double shown = EstimateWhenLeft(c.disk, c.steps, c.before);
    if (c.before < 3) {
      EXPECT_LT(shown, 5) << c.run << ": shown as a few seconds";
      EXPECT_GE(shown, 0) << c.run;
    } else {
      EXPECT_NEAR(shown, c.before, c.before / 3) << c.run;
    }
  }
}

}  // namespace
