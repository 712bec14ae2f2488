/*
 * Checks the functions that search, split, join, escape and take apart texts and paths. They work
 * on bytes but step by whole characters, because the second byte of a double-byte character can
 * equal a separator such as the backslash. Many results also distinguish an absent text from an
 * empty one, and the two Show overloads make that visible in the comparisons. Some functions are
 * tested as pairs, split with join and escape with unescape, including what a round trip does not
 * bring back.
 */
#include "runtime/text_functions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace QV;

// "表" (0x95 0x5C): its trail byte is the byte of a backslash.
constexpr const char* kKanjiWithBackslashTrail = "\x95\x5C";

// Absent elements show as "<absent>" so that a whole array compares in one assertion.
std::vector<std::string> Show(const StringArray& array) {
  std::vector<std::string> out;
  for (const QV_String& s : array) out.push_back(s.IsAbsent() ? "<absent>" : s.Text());
  return out;
}

// A real text reading "<absent>" would look the same as an absent string, so no case may use it as
// data.
std::string Show(const QV_String& s) { return s.IsAbsent() ? "<absent>" : s.Text(); }

using Pieces = std::vector<std::string>;

// Positions are byte offsets. From offset 3 the bytes are 95 5C 5C 78: the 5C at 1 belongs to the
// kanji, so the match is at 2.
TEST(TextFunctions, FindCharStepsOverDoubleByteCharacters) {
  std::string path = std::string("C:\\") + kKanjiWithBackslashTrail + "\\x";
  EXPECT_EQ(FindChar(path.c_str(), '\\'), 2);
  EXPECT_EQ(FindChar(path.c_str() + 3, '\\'), 2);
  EXPECT_EQ(FindChar(kKanjiWithBackslashTrail, '\\'), -1);
  EXPECT_EQ(FindChar("abc", 'z'), -1);
  EXPECT_EQ(FindChar(nullptr, 'a'), -1);
  EXPECT_EQ(FindChar("a\x95", '\\'), -1) << "a lone lead byte ends the scan";
}

// The range runs from the first offset up to but not including the second, and is cut to the text:
// -3..2 becomes 0..2, which gives "ab". A range with nothing in it gives absent, not an empty
// text.
TEST(TextFunctions, SubTextLimitsItsRange) {
  struct Case {
    const char* text;
    int32_t from, to;
    const char* expected;
  };
  for (const Case& c : std::vector<Case>{{"abc", 1, 2, "b"},
                                         {"abc", 2, 2, "<absent>"},
                                         {"abc", 5, 9, "<absent>"},
                                         {"abc", -3, 2, "ab"},
                                         {"abc", 0, 99, "abc"},
                                         {"abc", 2, 1, "<absent>"},
                                         {nullptr, 0, 1, "<absent>"}}) {
    EXPECT_EQ(Show(SubText(c.text, c.from, c.to)), c.expected)
        << (c.text ? c.text : "null") << " " << c.from << ".." << c.to;
  }
}

TEST(TextFunctions, SplitFirstAndSplitText) {
  EXPECT_EQ(Show(SplitFirst("key=value=x", '=')), (Pieces{"key", "value=x"}));
  EXPECT_EQ(Show(SplitFirst("=value", '=')), (Pieces{"<absent>", "value"}));
  // Once the separator is found there are two elements, even with nothing after it. SplitText
  // differs: it drops an empty last piece, so "a," gives one.
  EXPECT_EQ(Show(SplitFirst("key=", '=')), (Pieces{"key", "<absent>"}));
  EXPECT_EQ(Show(SplitFirst("plain", '=')), (Pieces{"plain"}));
  EXPECT_EQ(SplitFirst(nullptr, '=').Count(), 0);

  EXPECT_EQ(Show(SplitText("a,,b", ',')), (Pieces{"a", "<absent>", "b"}));
  EXPECT_EQ(Show(SplitText(",a", ',')), (Pieces{"<absent>", "a"}));
  EXPECT_EQ(Show(SplitText("a,", ',')), (Pieces{"a"}));
  EXPECT_EQ(SplitText("", ',').Count(), 0);
  EXPECT_EQ(SplitText(nullptr, ',').Count(), 0);
  std::string kanjiPath = std::string("A\\") + kKanjiWithBackslashTrail + "\\B";
  EXPECT_EQ(Show(SplitText(kanjiPath.c_str(), '\\')), (Pieces{"A", kKanjiWithBackslashTrail, "B"}));

  StringArray pieces = SplitText("a,b,c", ',');
  // The array is sized to its three pieces exactly, yet keeps the default step for later
  // additions.
  EXPECT_EQ(pieces.Capacity(), 3);
  EXPECT_EQ(pieces.GrowBy(), 16);
}

TEST(TextFunctions, SplitLinesTreatsEveryLineEndAlike) {
  struct Case {
    const char* text;
    Pieces lines;
  };
  StringArray lines(4, 4);
  // SplitLines fills an array the caller reuses, so whatever it held before must be gone.
  lines.Add(QV_String("left over"));
  // An empty line is an empty text here, where SplitText would give absent. The end of the last
  // line starts no further line, so "x\n\n" is two lines, and a lone lead byte at the end of the
  // text is dropped.
  for (const Case& c : std::vector<Case>{{"x\r\ny", {"x", "y"}},
                                         {"x\ny", {"x", "y"}},
                                         {"x\ry", {"x", "y"}},
                                         {"x\n\n", {"x", ""}},
                                         {"a\r\nb\n\nc", {"a", "b", "", "c"}},
                                         {"a\r\n", {"a"}},
                                         {"\x95\x5C\n", {kKanjiWithBackslashTrail}},
                                         {"a\x95", {"a"}},
                                         {"", {}}}) {
    SplitLines(lines, c.text);
    EXPECT_EQ(Show(lines), c.lines) << c.text;
  }
  SplitLines(lines, nullptr);
  EXPECT_EQ(lines.Count(), 0);
}

TEST(TextFunctions, JoinTextKeepsSeparatorsOfAbsentElements) {
  // No elements give an absent text, but one absent element gives an empty one.
  EXPECT_TRUE(JoinText(StringArray(), ",").IsAbsent());
  StringArray oneAbsent;
  oneAbsent.Add(QV_String());
  EXPECT_EQ(Show(JoinText(oneAbsent, ",")), "");
  // The absent middle piece adds no text but keeps both commas, which is what makes the split
  // reversible here.
  EXPECT_EQ(Show(JoinWithChar(SplitText("a,,b", ','), ',')), "a,,b");
  EXPECT_EQ(Show(JoinWithChar(SplitText("a,b,", ','), ',')), "a,b") << "a final separator is lost";
  EXPECT_EQ(Show(JoinText(SplitText("x.y", '.'), " - ")), "x - y");
}

// An escaped character becomes '_' and its position in the set, so ',' is _0 and '?', the ninth,
// is _8. '_' itself becomes "_*", which no position can produce. Reordering the set would change
// the meaning of texts already escaped.
TEST(TextFunctions, EscapeTextEncodesTheSeparators) {
  struct Case {
    const char* text;
    const char* expected;
  };
  for (const Case& c :
       std::vector<Case>{{"A_B,C", "A_*B_0C"},
                         {",&=/%\\\r\n?", "_0_1_2_3_4_5_6_7_8"},
                         {"\x95\x5C,", "\x95\x5C_0"},  // the kanji's trail byte is not a backslash
                         {"plain", "plain"},
                         {"", "<absent>"}}) {
    EXPECT_EQ(Show(EscapeText(c.text, kEscapedCharacters)), c.expected) << c.text;
  }
  EXPECT_TRUE(EscapeText(nullptr, kEscapedCharacters).IsAbsent());
  // Without a set of characters the text comes back unchanged.
  EXPECT_EQ(Show(EscapeText("a,b", nullptr)), "a,b");
}

TEST(TextFunctions, UnescapeTextUndoesEscapeText) {
  // "_*_0" looks escaped already; it becomes "_**_*0", and reading that from left to right
  // restores it.
  for (const char* text : {"A_B,C", ",&=/%\\\r\n?", "\x95\x5C_,", "_*_0", "plain"}) {
    EXPECT_EQ(Show(UnescapeText(EscapeText(text, kEscapedCharacters).Text(), kEscapedCharacters)),
              text);
  }
  // A '_' that EscapeText cannot have written is kept, as is a lone one at the end.
  EXPECT_EQ(Show(UnescapeText("a_9b_x_", kEscapedCharacters)), "a_9b_x_");
  // The byte of '_' can be a trail byte too, and then starts no escape.
  EXPECT_EQ(Show(UnescapeText("\x95_0", kEscapedCharacters)), "\x95_0") << "a kanji, not _0";
  // Empty stays empty in this direction, although EscapeText turns an empty text into absent.
  EXPECT_EQ(Show(UnescapeText("", kEscapedCharacters)), "");
  EXPECT_TRUE(UnescapeText(nullptr, kEscapedCharacters).IsAbsent());
}

TEST(TextFunctions, TrailingCharactersAndPaths) {
  EXPECT_EQ(LastChar(nullptr), 0);
  EXPECT_EQ(LastChar(""), 0);
  EXPECT_EQ(LastChar("ab"), 'b');
  // Both bytes form one value, lead byte high, so a kanji ending in the backslash byte does not
  // compare equal to a backslash. The folder cases below depend on the same distinction.
  EXPECT_EQ(LastChar(kKanjiWithBackslashTrail), 0x955C);
  EXPECT_EQ(LastChar("\xA0"), -96) << "a single byte counts as a signed byte";

  EXPECT_EQ(Show(AddTrailingChar("", '\\')), "\\");
  EXPECT_EQ(Show(AddTrailingChar("C:\\A", '\\')), "C:\\A\\");
  EXPECT_EQ(Show(AddTrailingChar("C:\\A\\", '\\')), "C:\\A\\");
  std::string kanjiFolder = std::string("C:\\") + kKanjiWithBackslashTrail;
  EXPECT_EQ(Show(AddTrailingChar(kanjiFolder.c_str(), '\\')), kanjiFolder + "\\");
  EXPECT_TRUE(AddTrailingChar(nullptr, '\\').IsAbsent());

  EXPECT_EQ(Show(StripTrailingChar("C:\\A\\", '\\')), "C:\\A");
  EXPECT_EQ(Show(StripTrailingChar(kanjiFolder.c_str(), '\\')), kanjiFolder);
  EXPECT_TRUE(StripTrailingChar(nullptr, '\\').IsAbsent());

  // The parent keeps its final backslash, and one at the end of the input is ignored, so a folder
  // gives the same parent with or without it. A drive root has no parent and gives an empty text,
  // not an absent one.
  EXPECT_EQ(Show(ParentPath("C:\\A\\B")), "C:\\A\\");
  EXPECT_EQ(Show(ParentPath("C:\\A\\B\\")), "C:\\A\\");
  EXPECT_EQ(Show(ParentPath("C:\\")), "");
  EXPECT_EQ(Show(ParentPath(nullptr)), "");
  EXPECT_EQ(Show(ParentPath((kanjiFolder + "\\x.jpg").c_str())), kanjiFolder + "\\");

  // Only the part from the last dot on is replaced; without a dot the extension is added, and a
  // null extension just removes the old one.
  EXPECT_EQ(Show(ChangeExtension("x.a.jpg", ".fzt")), "x.a.fzt");
  EXPECT_EQ(Show(ChangeExtension("x", ".fzt")), "x.fzt");
  EXPECT_EQ(Show(ChangeExtension("C:\\a.b\\x", ".fzt")), "C:\\a.fzt") << "dots in folders count";
  EXPECT_EQ(Show(ChangeExtension("x.jpg", nullptr)), "x");
  EXPECT_EQ(Show(ChangeExtension(nullptr, ".fzt")), "");

  // For a network path the drive is the server and share together, without a backslash after them;
  // the server's name may itself contain the backslash byte.
  EXPECT_EQ(Show(DriveOf("D:\\Albrix2\\")), "D:");
  EXPECT_EQ(Show(DriveOf("\\\\nas\\photos\\Albrix2")), "\\\\nas\\photos");
  EXPECT_EQ(Show(DriveOf("\\\\nas\\photos")), "\\\\nas\\photos");
  std::string kanjiServer = std::string("\\\\") + kKanjiWithBackslashTrail + "\\share\\x";
  EXPECT_EQ(Show(DriveOf(kanjiServer.c_str())),
            std::string("\\\\") + kKanjiWithBackslashTrail + "\\share");
}

}  // namespace
