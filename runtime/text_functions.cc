/*
 * Scans, cuts and rebuilds text in the system's code page, with no state of its own:
 * platform::env() says which bytes are lead bytes. FindChar finds a separator without mistaking a
 * trail byte for it, SubText cuts by byte positions, and SplitText and JoinText build on these.
 * The path functions split a path, drop its last piece and join the rest, so they inherit how
 * SplitText treats empty pieces. Scans must start at a character boundary, since a scan begun on a
 * trail byte would read it as a character.
 */
#include "runtime/text_functions.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/env.h"

namespace QV {
namespace {

bool IsLead(char c) { return platform::env().IsLeadByte(static_cast<unsigned char>(c)); }

int32_t LengthOf(const char* text) { return static_cast<int32_t>(std::strlen(text)); }

// How many lines SplitLines makes of the text, counted as it counts them.
int32_t CountLines(const char* text) {
  // Must agree with SplitLines, which reserves by this number. "a\r\nb" counts two lines and
  // "a\r\n" one, because nothing has begun after the final line end.
  int32_t count = 0;
  bool open = false;  // a line has begun that no line end has closed yet
  for (const char* p = text; *p != '\0'; ++p) {
    if (IsLead(*p)) {
      // open keeps its value here: a lone lead byte by itself makes no line, while text before it
      // on the same line still counts, just as SplitLines cuts it.
      if (p[1] == '\0') break;
      ++p;
      open = true;
    } else if (*p == '\r' || *p == '\n') {
      if (*p == '\r' && p[1] == '\n') ++p;
      ++count;
      open = false;
    } else {
      open = true;
    }
  }
  return open ? count + 1 : count;
}

}  // namespace

int32_t FindChar(const char* text, char c) {
  // No text answers like a character that is not found, so callers need only the one test for a
  // negative index.
  if (text == nullptr) return -1;
  for (int32_t i = 0; text[i] != '\0'; ++i) {
    if (IsLead(text[i])) {
      if (text[i + 1] == '\0') return -1;  // a lone lead byte ends the text
      ++i;
    } else if (text[i] == c) {
      return i;
    }
  }
  return -1;
}

QV_String SubText(const char* text, int32_t from, int32_t to) {
  if (text == nullptr) return QV_String();
  int32_t length = LengthOf(text);
  if (from > length) from = length;
  if (from < 0) from = 0;
  if (to > length) to = length;
  // An empty range gives an absent string, not "". This is how SplitFirst and SplitText come to
  // return absent pieces.
  if (to <= from) return QV_String();
  return QV_String(text + from, to - from);
}

StringArray SplitFirst(const char* text, char c) {
  StringArray pieces;
  if (text == nullptr) return pieces;
  int32_t i = FindChar(text, c);
  if (i < 0) {
    pieces.Add(QV_String(text));
  } else {
    pieces.Add(SubText(text, 0, i));
    // When c is the last character the range is empty and the second piece is absent: "a=" cut at
    // '=' gives "a" and an absent string, still two pieces.
    pieces.Add(SubText(text, i + 1, LengthOf(text)));
  }
  return StringArray(pieces);
}

StringArray SplitText(const char* text, char c) {
  StringArray pieces;
  if (text == nullptr) return pieces;
  int32_t offset = 0;
  // i counts from offset, not from the start of the text. For "a,,b" the first i is 1 and cuts
  // "a", offset becomes 2, the next i is 0 and adds an absent piece, and offset 3 leaves "b" for
  // the line after the loop.
  for (int32_t i; (i = FindChar(text + offset, c)) >= 0; offset += i + 1) {
    pieces.Add(SubText(text, offset, offset + i));
  }
  // A text that ends with c adds nothing here. ParentPath relies on this to treat "C:\a\b\" and
  // "C:\a\b" alike.
  if (text[offset] != '\0') pieces.Add(QV_String(text + offset));
  return StringArray(pieces);
}

void SplitLines(StringArray& lines, const char* text) {
  lines.Clear();
  if (text == nullptr) return;
  // Room for every line at once: a list file of a million lines would otherwise be copied a
  // thousand times as the array grows by its step.
  lines.Reserve(CountLines(text));
  // Each line is cut out whole once its end is found: built a byte at a time, a line of
  // megabytes (a long comment carried in it) would be copied again every 256 bytes.
  const char* start = text;
  const char* p = text;
  auto endLine = [&] { lines.Add(QV_String(start, static_cast<int32_t>(p - start))); };
  while (*p != '\0') {
    if (IsLead(*p)) {
      if (p[1] == '\0') break;  // a lone lead byte at the end is dropped
      p += 2;
    } else if (*p == '\r' || *p == '\n') {
      endLine();
      // Steps onto the LF of a CR LF pair, so that the next line moves past both and the pair ends
      // one line, not two.
      if (*p == '\r' && p[1] == '\n') ++p;
      start = ++p;
    } else {
      ++p;
    }
  }
  // Takes a last line that has no line end. After a break on a lone lead byte p still points at
  // that byte, so the text before it is kept.
  if (p > start) endLine();
}

QV_String JoinText(const StringArray& pieces, const char* separator) {
  if (pieces.Count() == 0) return QV_String();
  QV_String joined("");
  for (int32_t i = 0; i < pieces.Count(); ++i) {
    if (i > 0) joined.Append(separator);
    joined.Append(pieces[i]);
  }
  return joined;
}

QV_String JoinWithChar(const StringArray& pieces, char c) {
  const char separator[2] = {c, '\0'};
  return JoinText(pieces, separator);
}

QV_String EscapeText(const char* text, const char* set) {
  if (text == nullptr) return QV_String();
  if (set == nullptr) return QV_String(text);
  QV_String escaped;  // built from absent, so an empty text stays absent
  for (const char* p = text; *p != '\0'; ++p) {
    // *p is not the terminator inside this loop, so strchr cannot match the end of the set. For a
    // lead byte the result goes unused.
    const char* inSet = std::strchr(set, *p);
    if (IsLead(*p)) {
      escaped.AppendChar(*p);
      if (p[1] == '\0') break;
      escaped.AppendChar(*++p);
    } else if (*p == '_') {
      // Tested before the set, so an underscore is written "_*" even if the set contains one.
      escaped.Append("_*");
    } else if (inSet != nullptr) {
      escaped.AppendChar('_');
      // With kEscapedCharacters '=' has index 2, so "a=b" becomes "a_2b".
      escaped.AppendChar(static_cast<char>('0' + (inSet - set)));
    } else {
      escaped.AppendChar(*p);
    }
  }
  return escaped;
}

QV_String UnescapeText(const char* text, const char* set) {
  if (text == nullptr) return QV_String();
  // Size 0 for a missing set makes the digit test below fail, so set is not read when it is null.
  int32_t setSize = set != nullptr ? LengthOf(set) : 0;
  QV_String plain("");
  for (const char* p = text; *p != '\0'; ++p) {
    if (IsLead(*p)) {
      plain.AppendChar(*p);
      if (p[1] == '\0') break;
      plain.AppendChar(*++p);
    } else if (p[0] == '_' && p[1] == '*') {
      plain.AppendChar('_');
      ++p;
    } else if (p[0] == '_' && p[1] >= '0' && p[1] - '0' < setSize) {
      plain.AppendChar(set[p[1] - '0']);
      ++p;
    } else {
      // Unknown sequences pass through: kEscapedCharacters has nine characters, so "_9" is kept.
      // An underscore at the end sees the terminator as p[1], which matches neither test.
      plain.AppendChar(*p);
    }
  }
  return plain;
}

int32_t LastChar(const char* text) {
  if (text == nullptr) return 0;
  int32_t last = 0;
  for (const char* p = text; *p != '\0'; ++p) {
    if (IsLead(*p) && p[1] != '\0') {
      // The bytes 0x95 0x5C give 149 * 256 + 92 = 38236, so a character whose trail byte is 0x5C
      // does not compare equal to a backslash, 92.
      last = static_cast<unsigned char>(p[0]) * 256 + static_cast<unsigned char>(p[1]);
      ++p;
    } else {
      // Single bytes from 0x80 up come out negative, 0xB1 as -79 for example. Code that compares
      // the result with a char must cast it to signed char too, as the two functions below do.
      last = static_cast<signed char>(*p);
    }
  }
  return last;
}

QV_String AddTrailingChar(const char* text, char c) {
  if (text == nullptr) return QV_String();
  QV_String result(text);
  // For an empty text LastChar is 0, so "" becomes just c.
  if (LastChar(text) != static_cast<signed char>(c)) result.AppendChar(c);
  return result;
}

QV_String StripTrailingChar(const char* text, char c) {
  if (text == nullptr) return QV_String();
  int32_t length = LengthOf(text);
  if (LastChar(text) == static_cast<signed char>(c)) --length;
  return QV_String(text, length);
}

QV_String ReplaceChar(const char* text, char from, char to) {
  if (text == nullptr) return QV_String();
  std::string replaced(text);
  for (size_t i = 0; i < replaced.size(); ++i) {
    if (IsLead(replaced[i])) {
      ++i;  // a trail byte is no character of its own
    } else if (replaced[i] == from) {
      replaced[i] = to;
    }
  }
  return QV_String(replaced.data(), static_cast<int32_t>(replaced.size()));
}

QV_String ParentPath(const char* path) {
  if (path == nullptr) return QV_String("");
  StringArray pieces = SplitText(path, '\\');
  // A single piece has no parent: "C:\" and "name" both give "".
  if (pieces.Count() <= 1) return QV_String("");
  pieces.RemoveAt(pieces.Count() - 1, 1);
  QV_String parent = JoinWithChar(pieces, '\\');
  parent.AppendChar('\\');
  return parent;
}

QV_String ChangeExtension(const char* path, const char* extension) {
  if (path == nullptr) return QV_String("");
  StringArray pieces = SplitText(path, '.');
  QV_String result;
  // With fewer than two pieces the whole path is kept and the extension added, "name" to
  // "name.txt"; otherwise "a.tar.gz" becomes "a.tar.txt".
  if (pieces.Count() < 2) {
    result = path;
  } else {
    pieces.RemoveAt(pieces.Count() - 1, 1);
    result = JoinWithChar(pieces, '.');
  }
  result.Append(extension);
  return result;
}

std::string EscapeControls(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    // Where char is signed, bytes from 0x80 up are negative and would pass the test below 0x20; as
    // unsigned they are copied unchanged.
    unsigned char byte = static_cast<unsigned char>(c);
    if (c == '\r') {
      out += "\\r";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else if (byte < 0x20 || byte == 0x7F) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\x%02X", byte);
      out += escape;
    } else {
      out += c;
    }
  }
  return out;
}

QV_String DriveOf(const char* path) {
  if (path == nullptr) return QV_String();
  std::string_view text(path);
  if (text.size() >= 2 && text[1] == ':') return SubText(path, 0, 2);
  if (text.rfind("\\\\", 0) == 0) {
    // The server and the share: up to the separator after the share's name.
    int32_t server = FindChar(path + 2, '\\');
    if (server < 0) return QV_String(path);
    int32_t share = FindChar(path + 2 + server + 1, '\\');
    if (share < 0) return QV_String(path);
    // For "\\srv\pics\a" server is 3 and share is 4, so the cut falls at 2 + 3 + 1 + 4 = 10, the
    // length of "\\srv\pics".
    return SubText(path, 0, 2 + server + 1 + share);
  }
  return StripTrailingChar(path, '\\');
}

}  // namespace QV
