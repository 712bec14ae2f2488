/*
 * Checks how a comment is stored as 16-bit units and read back. Written makes a file in memory for
 * the byte-level tests, while the round trip goes through a file on disk and compares it with
 * ExpectedCommentFile. A double-byte character becomes one unit with its lead byte in the high
 * half, and a single byte becomes a unit of its own value. The reader must refuse changed fixed
 * bytes, wrong lengths and units that form no character.
 */
#include "albumstore/comment_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "albumstore/buff_arc.h"
#include "albumstore/file_archive.h"
#include "tests/albumstore/format_test_support.h"
#include "tests/support/scratch_folder.h"

namespace {

using albumstore_test::ExpectedCommentFile;
using albumstore_test::U32Bytes;
using QV::QV_String;

std::string Written(const std::string& comment) {
  QV::BuffArc archive;
  QV::WriteCommentFile(archive, QV_String(comment.c_str()));
  return std::string(archive.Bytes());
}

// Every byte value from 1 up: lead bytes pair with the byte after them, the rest stand alone.
std::string AllByteValues() {
  std::string text;
  // Starts at 1 because the text is passed on as a C string, which a zero would end.
  for (int b = 1; b < 256; ++b) text += static_cast<char>(b);
  return text;
}

std::vector<uint16_t> AllByteValueUnits() {
  std::vector<uint16_t> units;
  for (int b = 1; b < 256; ++b) {
    // A lead byte takes the next value as its trail: 0x81 gives 0x8182, and the loop goes on at
    // 0x83. The last lead is 0xFC, paired with 0xFD, so no pair runs past 0xFF.
    bool lead = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
    units.push_back(static_cast<uint16_t>(lead ? b << 8 | (b + 1) : b));
    if (lead) ++b;
  }
  return units;
}

TEST(CommentFile, WorkedExample) {
  std::string file = Written("A\x82\xA0");  // "Aあ"
  // 176 fixed bytes and two units of two bytes each.
  ASSERT_EQ(file.size(), 180u);
  EXPECT_EQ(file.substr(116, 4), U32Bytes(16));
  EXPECT_EQ(file.substr(120, 4), U32Bytes(2));
  // Units are stored low byte first: 0x0041 and 0x82A0. The explicit length keeps the zero byte
  // from ending the literal.
  EXPECT_EQ(file.substr(124, 4), std::string("\x41\x00\xA0\x82", 4));
  EXPECT_EQ(file.substr(128, 4), "\xFE\xE0\xF5\x05");
}

TEST(CommentFile, UnitsAreCodePageCodesAndEveryByteFollowsTheLayout) {
  struct Case {
    const char* name;
    std::string comment;
    std::vector<uint16_t> units;
    std::string readsBack;
  };
  // Line ends are stored as they are, with no conversion. A lead byte with nothing after it is
  // dropped, so "A" is what reads back.
  const Case cases[] = {
      {"A and あ", "A\x82\xA0", {0x0041, 0x82A0}, "A\x82\xA0"},
      {"line feed", "\n", {0x000A}, "\n"},
      {"CR LF", "x\r\ny", {'x', 0x000D, 0x000A, 'y'}, "x\r\ny"},
      {"trail byte 0x5C", "\x95\x5C", {0x955C}, "\x95\x5C"},  // 表
      {"lone lead byte at the end", "A\x82", {0x0041}, "A"},
      {"every byte value", AllByteValues(), AllByteValueUnits(), AllByteValues()},
  };
  testing_support::ScratchFolder dir;
  std::string path = dir / "IMG_0001.fzt";
  for (const Case& c : cases) {
    {
      QV::TmpWArc archive(path.c_str());
      QV::WriteCommentFile(archive, QV_String(c.comment.c_str()));
      archive.Close();
    }
    std::string bytes = testing_support::ReadFileBytes(path);
    EXPECT_EQ(bytes, ExpectedCommentFile(c.units)) << c.name;
    QV_String read;
    std::string reason;
    EXPECT_TRUE(QV::ReadCommentFile(bytes, read, reason)) << c.name << ": " << reason;
    EXPECT_EQ(read, QV_String(c.readsBack.c_str())) << c.name;
  }
}

TEST(CommentFile, ReaderRejectsAnyChangedFixedByteAndWrongLengths) {
  const std::string good = Written("A\x82\xA0");
  for (size_t offset = 0; offset < good.size(); ++offset) {
    if (offset >= 124 && offset < 128) continue;  // the units may be other characters
    std::string bad = good;
    bad[offset] ^= 0x01;
    QV_String comment;
    std::string reason;
    EXPECT_FALSE(QV::ReadCommentFile(bad, comment, reason)) << "offset " << offset;
    EXPECT_FALSE(reason.empty()) << "offset " << offset;
    EXPECT_TRUE(comment.IsAbsent()) << "offset " << offset;
  }
  std::string hugeCount = good;
  // Doubled to bytes and added to the 176 fixed ones in 32 bits, this count would wrap to 174.
  hugeCount.replace(120, 4, U32Bytes(0x7FFFFFFF));
  for (const std::string& bad :
       {std::string(), good.substr(0, 123), good.substr(0, 179), good + '\0', hugeCount}) {
    QV_String comment;
    std::string reason;
    EXPECT_FALSE(QV::ReadCommentFile(bad, comment, reason)) << bad.size() << " bytes";
    EXPECT_FALSE(reason.empty());
  }
}

TEST(CommentFile, ReaderRejectsUnitsThatAreNoCharacter) {
  // A zero, two lead bytes without a trail, two units whose high byte is no lead byte, and a lead
  // byte with a zero trail. The valid "A" before them is unit 0, so the reason must name unit 1.
  for (uint16_t unit : {0x0000, 0x0081, 0x00E0, 0x4142, 0x8200, 0xA0A0}) {
    QV_String comment;
    std::string reason;
    EXPECT_FALSE(QV::ReadCommentFile(ExpectedCommentFile({'A', unit}), comment, reason))
        << std::hex << unit;
    EXPECT_NE(reason.find("unit 1"), std::string::npos) << reason;
  }
}

}  // namespace
