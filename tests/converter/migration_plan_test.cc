// The plan's time, reckoned from the files and folders the conversion makes and its bytes, read
// at the source's measured speed and written; and the measure of that speed, which reads little.
#include "converter/migration_plan.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "albumstore/move_dir_thread.h"
#include "converter/reading_speed.h"
#include "tests/support/counting_file_system.h"
#include "tests/support/scratch_folder.h"

namespace {

using testing_support::CountingFileSystem;
using testing_support::ScratchFolder;

// Conversions measured under Wine on this project's machine (scripts/bench-migration, medians of
// three runs, ten albums to a hundred pictures and a comment on every other one), each with the
// reading speed its plan measured: from the page cache and from the disk, many small pictures,
// large ones, and videos. The plan comes within twice each.
TEST(MigrationPlanTest, TheTimeComesWithinTwiceTheConversionsMeasuredHere) {
  constexpr uint64_t kMB = 1 << 20;
  const struct {
    const char* collection;
    uint64_t pictures;
    uint64_t pictureBytes;  // each
    double readingSpeed;    // bytes a second
    double seconds;
  } runs[] = {
      {"20,000 pictures of 30 KB, cached", 20000, 30 << 10, 0.57e9, 10.1},
      {"20,000 pictures of 30 KB, from the disk", 20000, 30 << 10, 0.38e9, 10.3},
      {"2,000 pictures of 300 KB, cached", 2000, 300 << 10, 4.2e9, 1.05},
      {"2,000 pictures of 300 KB, from the disk", 2000, 300 << 10, 1.85e9, 1.23},
      {"2,000 pictures of 1 MB, cached", 2000, kMB, 17.6e9, 1.05},
      {"2,000 pictures of 1 MB, from the disk", 2000, kMB, 3.5e9, 1.25},
      {"8,000 pictures of 1 MB, cached", 8000, kMB, 11.6e9, 5.09},
      {"8,000 pictures of 1 MB, from the disk", 8000, kMB, 3.0e9, 8.48},
      {"12 videos of 300 MB, cached", 12, 300 * kMB, 23e9, 0.83},
      {"12 videos of 300 MB, from the disk", 12, 300 * kMB, 1.9e9, 1.65},
  };
  for (const auto& run : runs) {
    QV::MigrationPlan plan;
    plan.work = MoveDirThread::WorkOf((run.pictures + 9) / 10, run.pictures, run.pictures / 2,
                                      run.pictures * run.pictureBytes);
    plan.readingSpeed = run.readingSpeed;
    double seconds = QV::RoughSeconds(plan);
    EXPECT_GE(seconds, run.seconds / 2) << run.collection;
    EXPECT_LE(seconds, run.seconds * 2) << run.collection;
  }
  // A source that could not be read is taken for a common disk of 30 MB a second.
  QV::MigrationPlan unread;
  unread.work = {uint64_t{3} << 30, 0};
  EXPECT_NEAR(QV::RoughSeconds(unread), 3 * 1024 / 30.0, 5);
}

// The speed is measured on a few pictures spread over the collection, a few megabytes of each,
// and nothing is written; pictures that cannot be read give no speed.
TEST(MigrationPlanTest, TheReadingSpeedIsMeasuredOnAFewMegabytesOfAFewPictures) {
  ScratchFolder dir;
  AlbumTable table(kAlbumTableCapacity, kAlbumTableGrowBy);
  for (int a = 0; a < 4; ++a) {
    AlbumEntry album;
    album.title = ("album" + std::to_string(a)).c_str();
    for (int p = 0; p < 25; ++p) {
      std::string path = dir / ("p" + std::to_string(a * 25 + p) + ".jpg");
      testing_support::WriteFileBytes(path, std::string(3 << 20, 'p'));
      PictureEntry picture;
      picture.sourcePath = path.c_str();
      album.pictures.Add(picture);
    }
    table.Add(album);
  }
  using Op = CountingFileSystem::Op;
  std::map<Op, int> operations;
  std::set<int> albumsRead;
  {
    CountingFileSystem fs(CountingFileSystem::Coverage::kEveryOperation);
    fs.before = [&](int, Op op, const std::string& path) {
      ++operations[op];
      if (op == Op::kOpen) albumsRead.insert(std::stoi(path.substr(path.rfind("\\p") + 2)) / 25);
    };
    std::optional<double> speed = QV::MeasureReadingSpeed(table);
    ASSERT_TRUE(speed);
    EXPECT_GT(*speed, 0);
  }
  EXPECT_EQ(albumsRead.size(), 4u) << "pictures from all over the collection";
  EXPECT_LE(operations[Op::kOpen], 8);
  EXPECT_LE(operations[Op::kRead], 2 * operations[Op::kOpen]) << "two megabytes of each";
  for (auto [op, count] : operations) {
    EXPECT_TRUE(op == Op::kOpen || op == Op::kRead || op == Op::kClose) << "nothing else asked";
  }

  for (AlbumEntry& album : table) {
    for (PictureEntry& picture : album.pictures) picture.sourcePath = (dir / "gone.jpg").c_str();
  }
  EXPECT_FALSE(QV::MeasureReadingSpeed(table));
}

}  // namespace
