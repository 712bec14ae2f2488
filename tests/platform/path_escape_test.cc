// The seam's escape of a character the code page cannot spell: how it is read, and for which
// characters it may stand in a path.
#include "platform/path_escape.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using platform::MayStandForPathCharacter;
using platform::ParsePathEscape;

TEST(PathEscape, ReadsOnlyAWellFormedEscapeAtTheStart) {
  struct Case {
    std::string text;
    std::optional<char32_t> codePoint;
    size_t length;
  } cases[] = {
      {"<U+1F600>.jpg", 0x1F600, 9},     {"<U+005C>", 0x5C, 8},
      {"<U+10FFFF>", 0x10FFFF, 10},      {"<U+0000>", 0, 8},
      {"<U+110000>", std::nullopt, 0},    // past the last code point
      {"<U+5C>", std::nullopt, 0},        // too few digits
      {"<U+0001F600>", std::nullopt, 0},  // too many
      {"<U+1f600>", std::nullopt, 0},     // a listing writes upper-case digits only
      {"<U+1F600", std::nullopt, 0},     {"<U-1F600>", std::nullopt, 0},
      {"x<U+1F600>", std::nullopt, 0},   {"<U+>", std::nullopt, 0},
  };
  for (const Case& c : cases) {
    auto escape = ParsePathEscape(c.text);
    ASSERT_EQ(escape.has_value(), c.codePoint.has_value()) << c.text;
    if (!escape) continue;
    EXPECT_EQ(escape->codePoint, *c.codePoint) << c.text;
    EXPECT_EQ(escape->length, c.length) << c.text;
  }
}

TEST(PathEscape, StandsOnlyForCharactersThatMeanNothingInAPath) {
  // Separators, the colon, wildcards, quotes, the other characters no file name holds, every
  // other ASCII character (the dot of "..", the space that Windows trims) and the controls.
  for (char32_t c : {U'\\', U'/', U':', U'*', U'?', U'"', U'<', U'>', U'|', U'.', U' ', U'A', U'\0',
                     U'\x1F', U'\x7F', U'\x85', U'\x9F'}) {
    EXPECT_FALSE(MayStandForPathCharacter(c)) << static_cast<unsigned>(c);
  }
  // COM¹ and LPT³ name devices.
  for (char32_t c : {U'\u00B9', U'\u00B2', U'\u00B3'}) {
    EXPECT_FALSE(MayStandForPathCharacter(c)) << static_cast<unsigned>(c);
  }
  // Letters of other scripts, symbols, emoji, the private use area, lone surrogates (which
  // names on Windows may hold).
  for (char32_t c : {U'\u00A0', U'\u00E9', U'\u00B4', U'\uD55C', U'\U0001F600', U'\uE000',
                     char32_t{0xD800}, char32_t{0xDFFF}, U'\U0010FFFF'}) {
    EXPECT_TRUE(MayStandForPathCharacter(c)) << static_cast<unsigned>(c);
  }
}

// Titles: each escape that stands for a character becomes the replacement; text that only looks
// like one, and an escape of a separator, stay as written.
TEST(PathEscape, ReplacesEachEscapeThatStandsForACharacter) {
  const struct {
    const char* text;
    const char* replaced;
  } cases[] = {
      {"<U+1F338>\x82\xa8\x89\xd4\x8c\xa9", "?\x82\xa8\x89\xd4\x8c\xa9"},
      {"a<U+20BB7><U+2661>b", "a??b"},
      {"\x83\x5C<U+00E9>", "\x83\x5C?"},  // the trail byte 0x5C is no '<'
      {"<U+005C>x<U+1F338", "<U+005C>x<U+1F338"},
      {"plain", "plain"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::ReplacePathEscapes(c.text, "?"), c.replaced) << c.text;
    EXPECT_EQ(platform::HoldsPathEscape(c.text), std::string(c.text) != c.replaced) << c.text;
  }
}

}  // namespace
