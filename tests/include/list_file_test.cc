// The list file's lines, written as the library writes them and read as the program reads them:
// every path and comment comes back byte for byte, and a line no writer of ours writes is told
// apart from one that names no picture.
#include "include/list_file.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using list_file::LineKind;

struct Listed {
  std::string path;
  std::optional<std::string> comment;
};

std::vector<Listed> ReadAll(std::string_view text) {
  std::vector<Listed> read;
  list_file::LineReader lines(text);
  for (std::string_view line; lines.Next(line);) {
    list_file::Line picture;
    EXPECT_EQ(list_file::Parse(line, picture), LineKind::kPicture) << line;
    read.push_back({picture.picturePath, picture.comment});
  }
  return read;
}

TEST(ListFile, EveryLineWrittenIsReadBackByteForByte) {
  const std::string megabytes(3 << 20, '\x88');  // "\x88\x88" is a character: no line end
  const Listed cases[] = {
      {"C:\\Box\\plain.jpg", std::nullopt},
      {"C:\\Box\\empty.jpg", ""},
      // "ソ" (83 5C) and "ポ" (83 7C): trail bytes 0x5C and 0x7C, in the path and the comment.
      {"C:\\\x83\x5C\\\x83\x7C.jpg", "\x83\x5C\x83\x7C\\"},
      {"C:\\Box\\lines.jpg", "first\r\nsecond\tafter a tab\rlone CR\nlone LF"},
      // A comment cut in the middle of a character keeps its lead byte, not the line's CR.
      {"C:\\Box\\cut.jpg", "cut in \x82"},
      {"C:\\Box\\cut-escape.jpg", "\x83\\"},
      {"C:\\A,B\\p,q.jpg", "a, comma"},
      {"C:\\Box\\long.jpg", megabytes},
  };
  std::string text;
  for (const Listed& c : cases) {
    text += c.comment ? list_file::Format(c.path, *c.comment) : list_file::Format(c.path);
  }
  std::vector<Listed> read = ReadAll(text);
  ASSERT_EQ(read.size(), std::size(cases));
  for (size_t i = 0; i < read.size(); ++i) {
    EXPECT_EQ(read[i].path, cases[i].path);
    EXPECT_EQ(read[i].comment, cases[i].comment) << cases[i].path;
  }
}

TEST(ListFile, ALineEndsAtItsCrLfOrALoneCrOrLf) {
  struct Case {
    std::string text;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"", {}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\nb\rc", {"a", "b", "c"}},  // the last line of a file cut short
      {"\r\n\r\n", {"", ""}},
      {"a\r\r\nb", {"a", "", "b"}},
      {"\x82\r\n\x82\n", {"\x82", "\x82"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> lines;
    list_file::LineReader reader(c.text);
    for (std::string_view line; reader.Next(line);) lines.emplace_back(line);
    EXPECT_EQ(lines, c.lines) << c.text;
    EXPECT_EQ(reader.Offset(), c.text.size()) << c.text;
  }
}

TEST(ListFile, BrokenLinesAreToldApart) {
  struct Case {
    std::string line;
    LineKind kind;
  };
  const Case cases[] = {
      {"", LineKind::kNoPicture},
      {"no comma", LineKind::kNoPicture},
      {",C:\\Box\\p.jpg", LineKind::kNoPicture},
      {"0,", LineKind::kNoPicture},
      {"2,\tcomment of no path", LineKind::kNoPicture},
      {"1,C:\\Box\\p.jpg", LineKind::kCommentLost},
      {"02,C:\\Box\\p.jpg\tc", LineKind::kCommentLost},
      {"2,C:\\Box\\p.jpg", LineKind::kCommentLost},
      {"2,C:\\Box\\p.jpg\tan escape \\q never written", LineKind::kCommentLost},
      {"2,C:\\Box\\p.jpg\ta\ttab of its own", LineKind::kCommentLost},
      {"0,C:\\Box\\p.jpg\tcomment on a plain line", LineKind::kCommentLost},
      {std::string("0,C:\\Box\\p\0.jpg", 16), LineKind::kCommentLost},
      {"0,C:\\Box\\p.jpg", LineKind::kPicture},
  };
  for (const Case& c : cases) {
    list_file::Line picture;
    EXPECT_EQ(list_file::Parse(c.line, picture), c.kind) << c.line;
  }
}

}  // namespace
