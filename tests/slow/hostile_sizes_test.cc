// Hostile sizes: inputs built to make a step cost far more than their size suggests. Each
// check takes seconds and up to gigabytes, so these run apart from the default tests, with
// scripts/test-slow.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>

#include "albumstore/buff_arc.h"
#include "albumstore/comment_file.h"
#include "photobox_db/record_access.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/xpb_image.h"

#ifndef _WIN32
#include <malloc.h>

#include "platform/host/host_paths.h"
#endif

namespace {

using testing_support::ScratchFolder;
using testing_support::XpbContents;
using testing_support::XpbImage;

// The file counts its bytes in 32 bits: a comment of 2^30 units would need 2^31 + 176 bytes.
TEST(CommentFile, ACommentTooLongForItsFileIsRefusedBeforeAnythingIsWritten) {
  std::string text(size_t{1} << 30, 'a');
  QV::BuffArc archive;
  EXPECT_THROW(QV::WriteCommentFile(archive, QV::QV_String(text.c_str())), QV::Err);
  EXPECT_EQ(archive.Bytes().size(), 0u);
}

// Photo boxes whose index definitions are built to cost: a photo box is outside input, and
// what it costs to open, dump and save must grow with its size and no faster.
struct Shape {
  const char* name;
  std::function<XpbContents(int n)> contents;
};

// One definition of n not letters, which need no operand factory to be read.
XpbContents ManyNots(int n) {
  XpbContents c;
  c.indexDefinitions = {std::string(n, 'N') + "Z"};
  return c;
}

// n definitions of one byte each: empty views.
XpbContents ManyEmptyViews(int n) {
  XpbContents c;
  c.indexDefinitions.assign(n, "Z");
  return c;
}

// n definitions of a not term and a one-letter name.
XpbContents ManySmallViews(int n) {
  XpbContents c;
  c.indexDefinitions.assign(n, std::string("Nnv\0Z", 5));
  return c;
}

double Seconds(const std::function<void()>& step) {
  double best = 1e9;
  for (int run = 0; run < 3; ++run) {  // the least of three: the machine may be busy
    auto start = std::chrono::steady_clock::now();
    step();
    std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    best = std::min(best, took.count());
  }
  return best;
}

// Opening, dumping with dctool and saving a file of the shape at size n.
double CostOf(const Shape& shape, int n, const ScratchFolder& dir) {
  std::string path = dir / (std::string(shape.name) + std::to_string(n) + ".xpb");
  testing_support::WriteFileBytes(path, XpbImage(shape.contents(n)));
  return Seconds([&] {
    photobox::RecordDatabase* db = photobox::OpenRecordDatabase(path.c_str(), nullptr);
    ASSERT_NE(db, nullptr);
    EXPECT_EQ(db->SaveAs((path + ".saved").c_str()), 1);
    db->Release();
#ifndef _WIN32
    std::string dump =
        std::string(DCTOOL_PATH) + " xpb-dump " + platform::host::ToHostPath(path) + " > /dev/null";
    EXPECT_EQ(std::system(dump.c_str()), 0);
#endif
  });
}

TEST(HostileIndexDefinitions, CostGrowsWithTheFileAndNoFaster) {
  const Shape shapes[] = {{"nots", ManyNots}, {"empty", ManyEmptyViews}, {"small", ManySmallViews}};
  constexpr int kSmaller = 250000;
  constexpr int kFactor = 4;
  constexpr double kMaxCostFactor = 6.0;  // linear is 4, quadratic 16
  ScratchFolder dir;
  for (const Shape& shape : shapes) {
    double smaller = CostOf(shape, kSmaller, dir);
    double larger = CostOf(shape, kSmaller * kFactor, dir);
    std::printf("%-6s %7d: %.3f s, %7d: %.3f s, %.1f times\n", shape.name, kSmaller, smaller,
                kSmaller * kFactor, larger, larger / smaller);
    EXPECT_LE(larger, kMaxCostFactor * smaller) << shape.name;
  }
}

#ifndef _WIN32
// A definition of one byte must not cost a hundred: what the heap holds for a box of a million
// of them stays within a small multiple of the file's size.
TEST(HostileIndexDefinitions, OneByteDefinitionsCostAFewBytesEach) {
  ScratchFolder dir;
  std::string path = dir / "empty.xpb";
  std::string bytes = XpbImage(ManyEmptyViews(1000000));
  testing_support::WriteFileBytes(path, bytes);
  size_t before = mallinfo2().uordblks;
  photobox::RecordDatabase* db = photobox::OpenRecordDatabase(path.c_str(), nullptr);
  ASSERT_NE(db, nullptr);
  size_t heap = mallinfo2().uordblks - before;
  std::printf("%zu bytes of heap for a file of %zu bytes\n", heap, bytes.size());
  EXPECT_LE(heap, 24 * bytes.size());
  EXPECT_EQ(db->SaveAs((path + ".saved").c_str()), 1);
  EXPECT_EQ(testing_support::ReadFileBytes(path + ".saved"), bytes) << "saved as it was read";
  db->Release();
}
#endif

}  // namespace
