/*
 * Pins down the bytes of an album file and what its reader accepts. Titles are written to memory
 * or to a scratch file, compared with fixed offsets or with the bytes ExpectedAlbumFile builds,
 * and read back. The rejection tests start from one good file for the title "AB" and damage it in
 * one place at a time. An absent title and an empty one are different inputs throughout.
 */
#include "albumstore/album_file.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "albumstore/buff_arc.h"
#include "albumstore/file_archive.h"
#include "tests/albumstore/format_test_support.h"
#include "tests/support/scratch_folder.h"

namespace {

using albumstore_test::ExpectedAlbumFile;
using albumstore_test::U32Bytes;
using QV::QV_String;

// The length is passed along, and nullopt becomes a default-constructed string, so "" stays a
// present title: 1,007 bytes on disk against 1,006 for an absent one.
QV_String TitleOf(const std::optional<std::string>& title) {
  return title ? QV_String(title->data(), static_cast<int32_t>(title->size())) : QV_String();
}

std::string Show(const std::optional<std::string>& title) {
  return title ? "'" + *title + "'" : "<absent>";
}

std::string Written(const std::optional<std::string>& title) {
  QV::BuffArc archive;
  EXPECT_TRUE(QV::WriteAlbumFile(archive, TitleOf(title)));
  return std::string(archive.Bytes());
}

const std::optional<std::string> kTitles[] = {
    std::nullopt, "", "AB",
    "\x95\x5C\x8E\xA6",  // 表示: the first trail byte is a backslash
    "A,B=C\\D"};         // characters that are escaped elsewhere go in unchanged

// The count at offset 68 includes the terminating zero, so "AB" stores 3 and adds three bytes:
// 1006 + 3 = 1009.
TEST(AlbumFile, WorkedExamples) {
  std::string absent = Written(std::nullopt);
  EXPECT_EQ(absent.size(), 1006u);
  EXPECT_EQ(absent.substr(68, 4), U32Bytes(0));
  std::string empty = Written("");
  EXPECT_EQ(empty.size(), 1007u);
  EXPECT_EQ(empty.substr(68, 5), U32Bytes(1) + std::string(1, '\0'));
  std::string ab = Written("AB");
  EXPECT_EQ(ab.size(), 1009u);
  EXPECT_EQ(ab.substr(68, 7), U32Bytes(3) + std::string("AB\0", 3));
}

TEST(AlbumFile, EveryByteFollowsTheLayoutOnDiskAndReadsBack) {
  testing_support::ScratchFolder dir;
  std::string path = dir / "__album.fal";
  for (const auto& title : kTitles) {
    {
      QV::TmpWArc archive(path.c_str());
      QV::WriteAlbumFile(archive, TitleOf(title));
      archive.Close();
    }
    std::string bytes = testing_support::ReadFileBytes(path);
    EXPECT_EQ(bytes, ExpectedAlbumFile(title)) << Show(title);
    // Starts non-empty so that a reader that leaves the output alone fails, above all for the
    // absent title.
    QV_String read("stale");
    std::string reason;
    EXPECT_TRUE(QV::ReadAlbumFile(bytes, read, reason)) << Show(title) << ": " << reason;
    EXPECT_EQ(read, TitleOf(title)) << Show(title);
  }
}

TEST(AlbumFile, ReaderRejectsAnyChangedFixedByte) {
  const std::string good = Written("AB");
  for (size_t offset = 0; offset < good.size(); ++offset) {
    if (offset == 72 || offset == 73) continue;  // the title's letters may be anything
    std::string bad = good;
    bad[offset] ^= 0x01;
    QV_String title;
    std::string reason;
    EXPECT_FALSE(QV::ReadAlbumFile(bad, title, reason)) << "offset " << offset;
    EXPECT_FALSE(reason.empty()) << "offset " << offset;
    EXPECT_TRUE(title.IsAbsent()) << "offset " << offset;
  }
  std::string flag = good;
  // 108 + 3 + 526 + 36 + 16 = 689, where the 3 is "AB" with its zero; another title length moves
  // the offset.
  flag[108 + 3 + 526 + 36 + 16] = 0;  // the first flag of the first tail record
  QV_String title;
  std::string reason;
  EXPECT_FALSE(QV::ReadAlbumFile(flag, title, reason));
  EXPECT_EQ(reason, "byte at offset 689 is 0x00, expected 0x01");
}

TEST(AlbumFile, ReaderRejectsWrongLengthsAndCounts) {
  const std::string good = Written("AB");
  // Added to the 1,006 fixed bytes in 32 bits, this count would wrap to 1005.
  std::string hugeCount = good;
  hugeCount.replace(68, 4, U32Bytes(0xFFFFFFFF));
  std::string unterminated = good;
  unterminated[74] = 'C';
  for (const std::string& bad : {std::string(), good.substr(0, 71), good.substr(0, 1008),
                                 good + '\0', hugeCount, unterminated}) {
    QV_String title;
    std::string reason;
    EXPECT_FALSE(QV::ReadAlbumFile(bad, title, reason)) << bad.size() << " bytes";
    EXPECT_FALSE(reason.empty());
  }
}

}  // namespace
