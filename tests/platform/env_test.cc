// The seam must behave like Windows in both builds: these run against the real Win32 calls under
// Wine and against the host stand-in.
#include "platform/env.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/scratch_folder.h"

namespace {

using platform::env;
using testing_support::ScratchFolder;
using testing_support::WriteFileBytes;

// Exercises env() on folder listings, attributes, copies, mappings, a heap and the code page, with
// the answers written out as literals that both builds have to meet. Each test that touches files
// makes its own ScratchFolder and builds its input there, so none depends on what another left.
// Where a listing has several entries, SortedNames puts the names in byte order, so the
// expectation does not rest on the order in which they come back.
std::vector<std::string> SortedNames(const std::vector<platform::DirEntry>& entries) {
  std::vector<std::string> names;
  for (const auto& e : entries) names.push_back(e.name);
  std::sort(names.begin(), names.end());
  return names;
}

TEST(EnvListing, WildcardsMatchLikeWindows) {
  ScratchFolder dir;
  WriteFileBytes(dir / "a.XPB", "1");
  WriteFileBytes(dir / "b.xpb", "2");
  WriteFileBytes(dir / "noext", "3");
  ASSERT_TRUE(env().MakeFolder(dir / "sub"));

  // "*.*" takes in "noext" although it has no dot, and "." and ".." come back too, so a caller
  // that walks the result has to skip them.
  auto all = env().ListEntries(dir / "*.*");
  ASSERT_TRUE(all);
  EXPECT_EQ(SortedNames(*all),
            (std::vector<std::string>{".", "..", "a.XPB", "b.xpb", "noext", "sub"}));

  auto boxes = env().ListEntries(dir / "*.xpb");
  ASSERT_TRUE(boxes);
  EXPECT_EQ(SortedNames(*boxes), (std::vector<std::string>{"a.XPB", "b.xpb"}));

  // A pattern that matches nothing gives no result instead of an empty list, the same answer as
  // for a missing folder.
  EXPECT_FALSE(env().ListEntries(dir / "*.jpg"));
  EXPECT_FALSE(env().ListEntries(dir / "missing\\*.*"));
}

TEST(EnvListing, PatternWithoutWildcardNamesTheEntry) {
  ScratchFolder dir;
  ASSERT_TRUE(env().MakeFolder(dir / "sub"));
  // Without a wildcard the entry is the folder itself, not what it holds.
  auto entries = env().ListEntries(dir / "sub");
  ASSERT_TRUE(entries);
  ASSERT_EQ(entries->size(), 1u);
  EXPECT_EQ((*entries)[0].name, "sub");
  EXPECT_TRUE((*entries)[0].attributes.folder);
}

TEST(EnvFiles, ReadOnlyFileIsKeptUntilMadeWritable) {
  ScratchFolder dir;
  std::string file = dir / "locked.txt";
  WriteFileBytes(file, "x");
  testing_support::SetReadOnly(file, true);
  EXPECT_TRUE(env().GetAttributes(file)->readOnly);
  EXPECT_FALSE(env().RemoveFile(file));
  ASSERT_TRUE(env().MakeOrdinary(file));
  EXPECT_FALSE(env().GetAttributes(file)->readOnly);
  EXPECT_TRUE(env().RemoveFile(file));
  EXPECT_FALSE(env().GetAttributes(file));
}

TEST(EnvFiles, CopyKeepsBytesAndHonoursFailIfExists) {
  ScratchFolder dir;
  // The length of 3 is needed: built from the bare literal, the string would end at the NUL and
  // the test would copy one byte.
  WriteFileBytes(dir / "from", std::string("a\0b", 3));
  WriteFileBytes(dir / "to", "old");
  EXPECT_FALSE(env().CopyFileTo(dir / "from", dir / "to", true));
  EXPECT_EQ(testing_support::ReadFileBytes(dir / "to"), "old");
  ASSERT_TRUE(env().CopyFileTo(dir / "from", dir / "to", false));
  EXPECT_EQ(testing_support::ReadFileBytes(dir / "to"), std::string("a\0b", 3));
  EXPECT_FALSE(env().CopyFileTo(dir / "missing", dir / "other", false));
}

// A copy told of its progress, for a picture and for a file large enough to go in pieces of the
// seam's own: it reports how far it has come up to the whole length, keeps the system's copy's
// read-only attribute, and a cancel at any report leaves no copy and no other file touched.
TEST(EnvFiles, ACopyReportsItsProgressAndACancelLeavesNoCopy) {
  ScratchFolder dir;
  for (size_t length : {size_t{3000}, (size_t{64} << 20) + 1}) {
    SCOPED_TRACE(length);
    std::string from = dir / ("from" + std::to_string(length));
    std::string bytes(length, '\0');
    for (size_t i = 0; i < length; i += 4093) bytes[i] = static_cast<char>(i / 4093);
    WriteFileBytes(from, bytes);
    testing_support::SetReadOnly(from, true);

    std::vector<std::pair<uint64_t, uint64_t>> reports;
    std::string to = dir / ("to" + std::to_string(length));
    ASSERT_TRUE(env().CopyFileTo(from, to, true, [&](uint64_t copied, uint64_t all) {
      reports.emplace_back(copied, all);
      return true;
    }));
    EXPECT_EQ(testing_support::ReadFileBytes(to), bytes);
    EXPECT_TRUE(env().GetAttributes(to)->readOnly);
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back(), std::make_pair(uint64_t{length}, uint64_t{length}));
    EXPECT_TRUE(std::is_sorted(reports.begin(), reports.end()));
    if (length > (size_t{1} << 20)) {
      EXPECT_GT(reports.size(), 10u) << "reported within the file";
    }

    for (bool atTheEnd : {false, true}) {
      std::string cancelled = dir / ("cancelled" + std::to_string(length));
      EXPECT_FALSE(env().CopyFileTo(from, cancelled, true, [&](uint64_t copied, uint64_t all) {
        return atTheEnd && copied < all;
      })) << atTheEnd;
      EXPECT_FALSE(env().GetAttributes(cancelled)) << atTheEnd;
    }
    // A name that is taken stays as it was.
    WriteFileBytes(dir / "taken", "mine");
    EXPECT_FALSE(
        env().CopyFileTo(from, dir / "taken", true, [](uint64_t, uint64_t) { return true; }));
    EXPECT_EQ(testing_support::ReadFileBytes(dir / "taken"), "mine");
    EXPECT_EQ(testing_support::ReadFileBytes(from), bytes);
  }
}

TEST(EnvFiles, ShiftJisNamesWithTrailBackslashRoundTrip) {
  ScratchFolder dir;
  // "表.txt": the trail byte of the kanji is 0x5C, the byte of a backslash.
  std::string name = "\x95\x5C.txt";
  WriteFileBytes(dir / name, "x");
  // Code that took every 0x5C for a separator would split this name into a folder "\x95" and a
  // file ".txt", and the listing would not give the name back.
  auto entries = env().ListEntries(dir / "*.txt");
  ASSERT_TRUE(entries);
  ASSERT_EQ(entries->size(), 1u);
  EXPECT_EQ((*entries)[0].name, name);
}

TEST(EnvMapping, MapsWholeFilesAndRefusesEmptyOnes) {
  ScratchFolder dir;
  WriteFileBytes(dir / "data", "0123456789");
  WriteFileBytes(dir / "empty", "");
  {
    auto mapped = env().MapFileReadOnly(dir / "data");
    ASSERT_TRUE(mapped);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(mapped->data()), mapped->size()),
              "0123456789");
    EXPECT_EQ(mapped->writableData(), nullptr);
    auto again = env().MapFileReadOnly(dir / "data");
    EXPECT_TRUE(again) << "two readers may map the same file";
  }
  EXPECT_FALSE(env().MapFileReadOnly(dir / "empty"));
  EXPECT_FALSE(env().MapFileReadOnly(dir / "missing"));

  // The old file is longer than the 16 bytes mapped below, so leftover 'x' bytes or the old size
  // would show.
  WriteFileBytes(dir / "new", std::string(100, 'x'));
  {
    auto writable = env().MapNewFile(dir / "new", 16);
    ASSERT_TRUE(writable);
    EXPECT_EQ(writable->size(), 16u) << "an existing file is made anew";
    std::memcpy(writable->writableData(), "written", 7);
    // Held with reading shared only, as Windows does: readable, nothing else.
    EXPECT_TRUE(env().OpenFile(dir / "new", platform::OpenMode::kRead));
    EXPECT_FALSE(env().OpenFile(dir / "new", platform::OpenMode::kCreate));
    EXPECT_FALSE(env().RemoveFile(dir / "new"));
    EXPECT_FALSE(env().RenameFile(dir / "new", dir / "renamed"));
    EXPECT_FALSE(env().MapNewFile(dir / "new", 8));
    EXPECT_FALSE(env().MapFileReadOnly(dir / "new")) << "it shares reading only with readers";
  }
  // Read only after the block has released the mapping. The 7 bytes copied in are followed by 9
  // zero bytes, 16 in all, so the part nobody wrote must read as zero.
  EXPECT_EQ(testing_support::ReadFileBytes(dir / "new"),
            std::string("written\0\0\0\0\0\0\0\0\0", 16));
  // The same rename was refused while the mapping was held, so its success here shows that the
  // mapping was the obstacle.
  EXPECT_TRUE(env().RenameFile(dir / "new", dir / "renamed"));
}

TEST(EnvHeap, AllocatesAndFrees) {
  auto heap = env().CreateHeap();
  void* block = heap->Allocate(100);
  ASSERT_NE(block, nullptr);
  std::memset(block, 0xAB, 100);
  heap->Free(block);
}

TEST(EnvCodePage, LeadBytesAndCaseFolding) {
  // The four values are the edges of the two lead-byte ranges, 0x81 to 0x9F and 0xE0 to 0xFC.
  EXPECT_TRUE(env().IsLeadByte(0x81));
  EXPECT_TRUE(env().IsLeadByte(0x9F));
  EXPECT_TRUE(env().IsLeadByte(0xE0));
  EXPECT_TRUE(env().IsLeadByte(0xFC));
  EXPECT_FALSE(env().IsLeadByte('a'));
  EXPECT_FALSE(env().IsLeadByte(0xA0));  // half-width katakana are single bytes
  EXPECT_FALSE(env().IsLeadByte(0xFD));

  // "ヂ" has the trail byte of 'a', which must not be upper-cased.
  EXPECT_EQ(env().ToUpper("a\x83\x61z"), "A\x83\x61Z");
  // Full-width "ａ", Greek "α" and Cyrillic "а", "о" have upper-case partners.
  EXPECT_EQ(env().ToUpper("\x82\x81\x83\xBF\x84\x70\x84\x80"), "\x82\x60\x83\x9F\x84\x40\x84\x4F");
  EXPECT_EQ(platform::CompareNoCase("Album\x82\x81", "ALBUM\x82\x60"), 0);
  EXPECT_NE(platform::CompareNoCase("a", "b"), 0);
}

}  // namespace
