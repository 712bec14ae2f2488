// One table of profile-file cases for both builds: in the Windows build it runs against the
// system's own GetPrivateProfileStringA and WritePrivateProfileStringA, on the host against our
// implementation, so the system keeps ours honest. Some rows pin behaviour that surprises
// (comments, quotes, duplicated sections); they are what the system does. Every row also holds
// platform::ProfileText to the same answers, so that the bytes a file is replaced with are, in
// both builds, the bytes the system's functions would have written.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/env.h"
#include "platform/profile_text.h"
#include "tests/support/scratch_folder.h"

namespace {

using namespace std::string_literals;
using platform::env;
using testing_support::Exists;
using testing_support::ReadFileBytes;
using testing_support::ScratchFolder;
using testing_support::WriteFileBytes;

// As the program reads its settings.
constexpr size_t kBuffer = 10000;
const std::string kDefault = "errorString";
const std::optional<std::string> kNoFile;

const std::string kHyo = "\x95\x5c";            // 表, whose trail byte is a backslash
const std::string kHyoji = "\x95\x5c\x8e\xa6";  // 表示

// n bytes whose letter changes at every position, so that a cut in the wrong place shows.
std::string Letters(size_t n) {
  std::string text(n, ' ');
  for (size_t i = 0; i < n; ++i) text[i] = static_cast<char>('a' + i % 26);
  return text;
}

// The names in a folder other than "." and "..".
std::vector<std::string> Names(const ScratchFolder& dir) {
  std::vector<std::string> names;
  if (auto entries = env().ListEntries(dir / "*")) {
    for (const auto& entry : *entries) {
      if (entry.name != "." && entry.name != "..") names.push_back(entry.name);
    }
  }
  return names;
}

struct ReadCase {
  const char* name;
  std::optional<std::string> file;  // none: there is no file
  std::string expected;
  std::string section = "S";
  std::string key = "k";
  size_t bufferSize = kBuffer;
  std::string defaultValue = kDefault;
};

TEST(ProfileFile, ReadsLikeWindows) {
  const std::vector<ReadCase> cases = {
      {.name = "no file", .file = kNoFile, .expected = kDefault},
      {.name = "no such section", .file = "[T]\r\nk=v\r\n", .expected = kDefault},
      {.name = "no such key", .file = "[S]\r\nj=v\r\n", .expected = kDefault},
      {.name = "an empty value is not a missing one", .file = "[S]\r\nk=\r\n", .expected = ""},
      {.name = "a line without '=' is a key without a value, and hides a later one",
       .file = "[S]\r\nk\r\nk=v\r\n",
       .expected = kDefault},
      {.name = "the default's own text", .file = "[S]\r\nk=errorString\r\n", .expected = kDefault},

      {.name = "blanks around names and values",
       .file = " \t[ S ] \r\n \t k \t=  v w \t\r\n",
       .expected = "v w"},
      {.name = "vertical tab, form feed and Ctrl-Z are blanks too",
       .file = "[S]\r\nk=\v\fv\x1a\r\n",
       .expected = "v"},
      // "　v　": the ideographic space is text.
      {.name = "the ideographic space is not a blank",
       .file = "[S]\r\nk=\x81\x40v\x81\x40\r\n",
       .expected = "\x81\x40v\x81\x40"},
      {.name = "names asked for with blanks",
       .file = "[S]\r\nk=v\r\n",
       .expected = "v",
       .section = " S ",
       .key = "\tk "},

      {.name = "ASCII letters in any case",
       .file = "[sEc]\r\nKeY=v\r\n",
       .expected = "v",
       .section = "SeC",
       .key = "kEy"},
      // "ａ" in the file, "Ａ" asked for.
      {.name = "full-width letters keep their case",
       .file = "[S]\r\n\x82\x81=v\r\n",
       .expected = kDefault,
       .key = "\x82\x60"},
      // "ヂ" (0x83 0x61) in the file, "ア" (0x83 0x41) asked for.
      {.name = "a trail byte that looks like a letter is not folded",
       .file = "[S]\r\n\x83\x61=v\r\n",
       .expected = kDefault,
       .key = "\x83\x41"},

      {.name = "double quotes removed, blanks inside kept",
       .file = "[S]\r\nk= \" v \" \r\n",
       .expected = " v "},
      {.name = "single quotes removed", .file = "[S]\r\nk='v'\r\n", .expected = "v"},
      {.name = "quotes that do not pair are kept", .file = "[S]\r\nk=\"v'\r\n", .expected = "\"v'"},
      {.name = "a lone quote is kept", .file = "[S]\r\nk=\"\r\n", .expected = "\""},

      {.name = "a ';' line is no comment and hides no key",
       .file = "[S]\r\n;k=c\r\nk=v\r\n",
       .expected = "v"},
      {.name = "a ';' line is a key named with the ';'",
       .file = "[S]\r\n;k=c\r\nk=v\r\n",
       .expected = "c",
       .key = ";k"},
      {.name = "a ';' after a value is part of it",
       .file = "[S]\r\nk=v ;c\r\n",
       .expected = "v ;c"},
      {.name = "a header behind ';' is no header", .file = ";[S]\r\nk=v\r\n", .expected = kDefault},

      {.name = "the first key of a name wins", .file = "[S]\r\nk=1\r\nk=2\r\n", .expected = "1"},
      {.name = "only the first section of a name is searched",
       .file = "[S]\r\na=1\r\n[S]\r\nk=2\r\n",
       .expected = kDefault},

      {.name = "LF line ends", .file = "[S]\nk=v\n", .expected = "v"},
      {.name = "lone CR line ends", .file = "[S]\rk=v\r", .expected = "v"},
      {.name = "no line end at the end", .file = "[S]\r\nk=v", .expected = "v"},
      {.name = "'=' inside the value", .file = "[S]\r\nk=a=b\r\n", .expected = "a=b"},
      {.name = "text after the header's ']'", .file = "[S] x\r\nk=v\r\n", .expected = "v"},
      {.name = "the last ']' closes the header",
       .file = "[a]b]\r\nk=v\r\n",
       .expected = "v",
       .section = "a]b"},
      // Turning "\n" into a line break is the caller's business.
      {.name = "backslash-n stays two characters",
       .file = "[S]\r\nk=a\\nb\r\n",
       .expected = "a\\nb"},
      {.name = "Shift-JIS with trail byte 0x5C in names and value",
       .file = "[" + kHyo + "]\r\n" + kHyo + "=" + kHyoji + "\r\n",
       .expected = kHyoji,
       .section = kHyo,
       .key = kHyo},
      {.name = "a NUL ends the value", .file = "[S]\r\nk=a\0b\r\n"s, .expected = "a"},

      {.name = "a long value is cut to the buffer",
       .file = "[S]\r\nk=" + Letters(12000) + "\r\n",
       .expected = Letters(kBuffer - 1)},
      {.name = "a double-byte character that does not fit is left out whole",
       .file = "[S]\r\nk=ab" + kHyo + "\r\n",
       .expected = "ab",
       .bufferSize = 4},
      {.name = "a double-byte character that just fits is kept",
       .file = "[S]\r\nk=ab" + kHyo + "\r\n",
       .expected = "ab" + kHyo,
       .bufferSize = 5},
      {.name = "quotes go before the cut",
       .file = "[S]\r\nk=\"abcdef\"\r\n",
       .expected = "abc",
       .bufferSize = 4},
      {.name = "the default is cut too", .file = kNoFile, .expected = "erro", .bufferSize = 5},
      {.name = "the default loses its trailing spaces, and nothing else",
       .file = kNoFile,
       .expected = " d\t",
       .defaultValue = " d\t  "},
  };
  ScratchFolder dir;
  for (size_t i = 0; i < cases.size(); ++i) {
    const ReadCase& c = cases[i];
    SCOPED_TRACE(c.name);
    // A file per case, so that no case sees a file the system remembers from another.
    std::string path = dir / (std::to_string(i) + ".ini");
    if (c.file) WriteFileBytes(path, *c.file);
    EXPECT_EQ(env().ReadProfileString(c.section, c.key, c.defaultValue, c.bufferSize, path),
              c.expected);
    // The rules alone, where no buffer cut the value and no default of its own stood in.
    if (c.file && c.expected.size() + 2 < c.bufferSize && c.defaultValue == kDefault) {
      EXPECT_EQ(platform::ProfileText(*c.file).Value(c.section, c.key).value_or(kDefault),
                c.expected);
    }
  }
}

struct WriteCase {
  const char* name;
  std::optional<std::string> before;  // none: there is no file
  std::optional<std::string> value;   // none: delete the key
  std::optional<std::string> after;   // none: there is still no file
  std::string section = "S";
  std::string key = "k";
  std::string file = "p.ini";
  bool succeeds = true;
  std::optional<std::string> reads = std::nullopt;  // what the key reads, when not the value
};

// A category list of n numbers, as long as the destination's lists grow.
std::string NumberList(int n) {
  std::string list;
  for (int i = 0; i < n; ++i) list += (i == 0 ? "" : ",") + std::to_string(i);
  return list;
}

TEST(ProfileFile, WritesLikeWindows) {
  const std::optional<std::string> kDelete;
  const std::vector<WriteCase> cases = {
      {.name = "creates the file", .before = kNoFile, .value = "v", .after = "[S]\r\nk=v\r\n"},
      {.name = "an empty value is a value",
       .before = kNoFile,
       .value = "",
       .after = "[S]\r\nk=\r\n"},
      {.name = "appends the section",
       .before = "[A]\r\nx=1\r\n",
       .value = "v",
       .after = "[A]\r\nx=1\r\n[S]\r\nk=v\r\n"},
      {.name = "ends an unended last line first",
       .before = "[A]\r\nx=1",
       .value = "v",
       .after = "[A]\r\nx=1\r\n[S]\r\nk=v\r\n"},
      {.name = "appends the key at the end of its section",
       .before = "[S]\r\na=1\r\n[T]\r\nb=2\r\n",
       .value = "v",
       .after = "[S]\r\na=1\r\nk=v\r\n[T]\r\nb=2\r\n"},
      {.name = "replaces the value in place and keeps the rest",
       .before = "[S]\r\n;note\r\na=1\r\nk=old\r\nb=2\r\n[T]\r\nk=t\r\n",
       .value = "new",
       .after = "[S]\r\n;note\r\na=1\r\nk=new\r\nb=2\r\n[T]\r\nk=t\r\n"},
      {.name = "finds the key in any case and keeps its spelling",
       .before = "[s]\r\n  K  =  old  \r\n",
       .value = "new",
       .after = "[s]\r\nK=new\r\n"},
      {.name = "writes into the first section of a name",
       .before = "[S]\r\na=1\r\n[S]\r\nk=2\r\n",
       .value = "3",
       .after = "[S]\r\na=1\r\nk=3\r\n[S]\r\nk=2\r\n"},
      {.name = "rewrites LF line ends as CRLF",
       .before = "[S]\na=1\nk=old\n",
       .value = "new",
       .after = "[S]\r\na=1\r\nk=new\r\n"},
      {.name = "writes Shift-JIS bytes as they are",
       .before = kNoFile,
       .value = kHyoji,
       .after = "[" + kHyo + "]\r\n" + kHyo + "=" + kHyoji + "\r\n",
       .section = kHyo,
       .key = kHyo},
      {.name = "writing the value a key has leaves the file as it is",
       .before = "[S]\nk = 1\n[T]",
       .value = "1",
       .after = "[S]\nk = 1\n[T]"},
      {.name = "a value loses its leading blanks, and keeps its trailing ones",
       .before = kNoFile,
       .value = " \tv w ",
       .after = "[S]\r\nk=v w \r\n",
       .reads = "v w"},

      // What the registration of a category writes: the list replaced in place, a section for
      // the new category appended, with a Shift-JIS title.
      {.name = "a category list longer than any first buffer, replaced in place",
       .before = "[DATA]\r\nIDTBL=" + NumberList(2500) + "\r\n[ID00000]\r\nTITLE=a\r\n",
       .value = NumberList(2501),
       .after = "[DATA]\r\nIDTBL=" + NumberList(2501) + "\r\n[ID00000]\r\nTITLE=a\r\n",
       .section = "DATA",
       .key = "IDTBL"},
      {.name = "a category's section after a last line without a line end",
       .before = "[DATA]\r\nIDTBL=0,1\r\n[ID00000]\r\nTITLE=a",
       .value = kHyoji + "~2",
       .after =
           "[DATA]\r\nIDTBL=0,1\r\n[ID00000]\r\nTITLE=a\r\n[ID00001]\r\nTITLE=" + kHyoji + "~2\r\n",
       .section = "ID00001",
       .key = "TITLE"},
      {.name = "a title replaced in a section that has one",
       .before = "[DATA]\r\nIDTBL=\r\n[ID00001]\r\nTITLE=" + kHyo + "\r\nKEEP=1\r\n",
       .value = "New",
       .after = "[DATA]\r\nIDTBL=\r\n[ID00001]\r\nTITLE=New\r\nKEEP=1\r\n",
       .section = "ID00001",
       .key = "TITLE"},

      {.name = "no value deletes the key",
       .before = "[S]\r\na=1\r\nk=v\r\nb=2\r\n",
       .value = kDelete,
       .after = "[S]\r\na=1\r\nb=2\r\n"},
      {.name = "deleting the last key keeps the header",
       .before = "[S]\r\nk=v\r\n",
       .value = kDelete,
       .after = "[S]\r\n"},
      {.name = "deleting a missing key changes nothing",
       .before = "[S]\r\na=1\r\n",
       .value = kDelete,
       .after = "[S]\r\na=1\r\n"},
      {.name = "deleting in a missing section changes nothing",
       .before = "[T]\r\nk=1\r\n",
       .value = kDelete,
       .after = "[T]\r\nk=1\r\n"},
      {.name = "deleting in a missing file makes none",
       .before = kNoFile,
       .value = kDelete,
       .after = kNoFile},

      {.name = "fails when the folder is missing",
       .before = kNoFile,
       .value = "v",
       .after = kNoFile,
       .file = "none\\p.ini",
       .succeeds = false},
  };
  for (const WriteCase& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchFolder dir;
    std::string path = dir / c.file;
    if (c.before) WriteFileBytes(path, *c.before);
    EXPECT_EQ(env().WriteProfileString(c.section, c.key, c.value, path), c.succeeds);
    EXPECT_EQ(Exists(path) ? std::optional(ReadFileBytes(path)) : std::nullopt, c.after);
    // Nothing is left beside the file, such as a half-written copy.
    EXPECT_EQ(Names(dir), c.after ? std::vector<std::string>{c.file} : std::vector<std::string>{});
    if (c.succeeds) {
      EXPECT_EQ(env().ReadProfileString(c.section, c.key, kDefault, kBuffer * 2, path),
                c.reads.value_or(c.value.value_or(kDefault)));
      // The same write worked out without the file system.
      platform::ProfileText text(c.before.value_or(""));
      text.Set(c.section, c.key, c.value);
      EXPECT_EQ(text.bytes(), c.after.value_or(""));
    }
  }
}

#ifndef _WIN32
// Wine rewrites every line from what it parsed, dropping blank lines and the blanks around
// names, so this runs on the host only: there, only the key's line changes.
TEST(HostProfileFile, KeepsOtherLinesAsWritten) {
  ScratchFolder dir;
  WriteFileBytes(dir / "p.ini", "; top\r\n\r\n[ A ]\r\n  b  =  2  \r\n\r\n[S]\r\na=1\r\n\r\n");
  ASSERT_TRUE(env().WriteProfileString("S", "k", "v", dir / "p.ini"));
  EXPECT_EQ(ReadFileBytes(dir / "p.ini"),
            "; top\r\n\r\n[ A ]\r\n  b  =  2  \r\n\r\n[S]\r\na=1\r\nk=v\r\n\r\n");
}

// Replacing the file by a rename would get past its read-only attribute, which Windows honours.
// Under Wine the tests run as root, who writes read-only files anyway, so this is host only.
TEST(HostProfileFile, LeavesReadOnlyFileAlone) {
  ScratchFolder dir;
  WriteFileBytes(dir / "p.ini", "[S]\r\nk=v\r\n");
  testing_support::SetReadOnly(dir / "p.ini", true);
  EXPECT_FALSE(env().WriteProfileString("S", "k", "w", dir / "p.ini"));
  EXPECT_EQ(ReadFileBytes(dir / "p.ini"), "[S]\r\nk=v\r\n");
  EXPECT_EQ(Names(dir), std::vector<std::string>{"p.ini"});
}
#endif

}  // namespace
