/*
 * Pins down the string and the growing array that the runtime builds on, down to their exact
 * capacities. A string is either absent, with no bytes at all, or present, with a size that counts
 * its terminating zero. Copies take just the bytes they need, growth of a present string leaves
 * slack, and arrays grow by a fixed step. A change to any of these growth rules shows up here as a
 * wrong capacity.
 */
#include "runtime/qv_string.h"

#include <gtest/gtest.h>

#include "runtime/qv_array.h"

namespace {

using QV::QV_Array;
using QV::QV_String;

TEST(QVString, AbsentAndEmptyAreDifferentValues) {
  QV_String absent, empty(""), alsoAbsent(static_cast<const char*>(nullptr));
  EXPECT_TRUE(absent.IsAbsent());
  EXPECT_TRUE(alsoAbsent.IsAbsent());
  EXPECT_FALSE(empty.IsAbsent());
  EXPECT_EQ(empty.Size(), 1);
  EXPECT_EQ(absent.Size(), 0);

  // Absent matches absent but not empty, whichever side it is on, so a comparison can still tell a
  // missing value from a blank one.
  EXPECT_TRUE(absent.EqualsNoCase(alsoAbsent));
  EXPECT_FALSE(absent.EqualsNoCase(empty));
  EXPECT_FALSE(empty.EqualsNoCase(absent));
  EXPECT_TRUE(empty.EqualsNoCase(QV_String("")));
  EXPECT_TRUE(QV_String("Album").EqualsNoCase(QV_String("aLBUM")));
  EXPECT_FALSE(QV_String("Album").EqualsNoCase(QV_String("Albums")));
}

TEST(QVString, EqualsNoCaseComparesDoubleByteCharactersExactly) {
  struct Case {
    const char* a;
    const char* b;
    bool equal;
  } cases[] = {
      {"\x83\x41", "\x83\x61", false},                  // ア and ヂ: trail bytes 'A' and 'a'
      {"x\x83\x41y", "X\x83\x41Y", true},               // xアy: the letters around it fold
      {"\x82\x60", "\x82\x81", false},                  // full-width Ａ and ａ are not ASCII
      {"\x83\x41\x83\x61", "\x83\x61\x83\x41", false},  // アヂ and ヂア
  };
  for (const Case& c : cases) {
    EXPECT_EQ(QV_String(c.a).EqualsNoCase(QV_String(c.b)), c.equal) << c.a << " / " << c.b;
  }
}

TEST(QVString, CopiesAreExactAndAppendsKeepSlack) {
  QV_String s("abc");
  EXPECT_EQ(s.Size(), 4);
  EXPECT_EQ(s.Capacity(), 4);

  s.Append(QV_String("def"));
  EXPECT_STREQ(s.Text(), "abcdef");
  EXPECT_EQ(s.Size(), 7);
  // The 7 bytes needed, zero included, plus 256 of slack.
  EXPECT_EQ(s.Capacity(), 263);

  const char* buffer = s.Text();
  s.AppendChar('g');
  EXPECT_EQ(s.Text(), buffer) << "the slack takes the byte in place";
  EXPECT_STREQ(s.Text(), "abcdefg");

  // By now the text fills 8 bytes of a 263-byte buffer; a copy, whether constructed or assigned,
  // takes 8 and leaves the slack behind.
  QV_String copy(s);
  EXPECT_EQ(copy.Capacity(), copy.Size());
  EXPECT_NE(copy.Text(), s.Text());
  copy = s;
  EXPECT_EQ(copy.Capacity(), 8);
}

// Growth by one character adds 256 to the old size, not to the size needed: 0 + 256 for an absent
// string, and 4 + 256 for "abc", although "abcd" needs 5.
TEST(QVString, AppendCharGrowsFromSizeNotNeed) {
  QV_String absent;
  absent.AppendChar('x');
  EXPECT_STREQ(absent.Text(), "x");
  EXPECT_EQ(absent.Capacity(), 256);

  QV_String full("abc");
  full.AppendChar('d');
  EXPECT_STREQ(full.Text(), "abcd");
  EXPECT_EQ(full.Capacity(), 4 + 256);
}

TEST(QVString, AbsentOperands) {
  QV_String s("a");
  s.Append(QV_String());
  EXPECT_STREQ(s.Text(), "a");
  EXPECT_EQ(s.Capacity(), 2) << "appending nothing must not grow";

  QV_String target;
  target.Append(QV_String("xy"));
  EXPECT_STREQ(target.Text(), "xy");
  // The first text given to an absent string is stored exactly, without slack.
  EXPECT_EQ(target.Capacity(), 3);

  EXPECT_TRUE(QV_String::Concat(QV_String(), QV_String()).IsAbsent());
  QV_String joined = QV_String::Concat(QV_String(), QV_String("b"));
  EXPECT_STREQ(joined.Text(), "b");
  QV_String both = QV_String::Concat(QV_String("abc"), QV_String("def"));
  EXPECT_STREQ(both.Text(), "abcdef");
  EXPECT_EQ(both.Capacity(), 7);

  s.Assign(static_cast<const char*>(nullptr));
  EXPECT_TRUE(s.IsAbsent());
}

TEST(QVString, SelfAssignmentAndSelfAppend) {
  QV_String s("abc");
  s = s;
  EXPECT_STREQ(s.Text(), "abc");
  s.Assign(s.Text());
  EXPECT_STREQ(s.Text(), "abc");
  // The 4-byte buffer must grow to hold 7 while it is also the source, so its old bytes have to
  // last until both halves are copied.
  s.Append(s);
  EXPECT_STREQ(s.Text(), "abcabc");
  s.Append(s.Text() + 3);  // a text inside the string's own buffer
  EXPECT_STREQ(s.Text(), "abcabcabc");
}

TEST(QVArray, GrowsLinearlyByItsStep) {
  QV_Array<int32_t> numbers;
  EXPECT_EQ(numbers.Capacity(), 0);
  EXPECT_EQ(numbers.GrowBy(), 16);
  numbers.Add(1);
  // 0 + 1 + 16: the next 16 additions fit without another move.
  EXPECT_EQ(numbers.Capacity(), 17);
  for (int i = 0; i < 16; ++i) numbers.Add(i);
  EXPECT_EQ(numbers.Capacity(), 17);
  numbers.Add(99);
  EXPECT_EQ(numbers.Capacity(), 18 + 16) << "count + 1 + growBy, never doubling";

  QV_Array<int32_t> preset(1000, 1000);
  EXPECT_EQ(preset.Capacity(), 1000);
  // A negative step falls back to the default of 16.
  QV_Array<int32_t> negative(0, -5);
  EXPECT_EQ(negative.GrowBy(), 16);

  EXPECT_EQ(numbers.Find(99), 17);
  EXPECT_EQ(numbers.Find(12345), -1);
  EXPECT_EQ(QV_Array<int32_t>().Find(0), -1);
}

TEST(QVArray, StringElementsSurviveGrowthCopyAndRemoval) {
  QV_Array<QV_String> strings(0, 2);
  for (int i = 0; i < 40; ++i) strings.Add(QV_String(std::to_string(i).c_str()));
  strings.Add(strings[0]);  // an element of the array itself, added while the array grows
  EXPECT_STREQ(strings[40].Text(), "0");

  QV_Array<QV_String> copy(strings);
  // The copy has room for its 41 elements only, but inherits the step.
  EXPECT_EQ(copy.Capacity(), 41);
  EXPECT_EQ(copy.GrowBy(), 2);
  EXPECT_NE(copy[5].Text(), strings[5].Text());

  strings.RemoveAt(1, 2);
  EXPECT_EQ(strings.Count(), 39);
  EXPECT_STREQ(strings[1].Text(), "3");
  strings.RemoveAt(strings.Count() - 1, 1);
  EXPECT_EQ(strings.Count(), 38);
  EXPECT_STREQ(strings[37].Text(), "39");
  // A count past the end stops at the last element; a negative count, below, removes everything
  // from the index on.
  strings.RemoveAt(30, 100);
  EXPECT_EQ(strings.Count(), 30);
  strings.RemoveAt(10, -1);
  EXPECT_EQ(strings.Count(), 10);

  int32_t capacity = strings.Capacity();
  strings.Clear();
  EXPECT_EQ(strings.Count(), 0);
  EXPECT_EQ(strings.Capacity(), capacity);
}

}  // namespace
