// The converter's free functions over text and paths. All take text that may be missing (no
// text at all) and never fail for it. Every scan steps over double-byte characters of the code
// page whole, so that a trail byte that equals a backslash, comma or dot is never taken for one.
#ifndef RUNTIME_TEXT_FUNCTIONS_H_
#define RUNTIME_TEXT_FUNCTIONS_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/qv_array.h"
#include "runtime/qv_string.h"

namespace QV {

using StringArray = QV_Array<QV_String>;

// The separators that EscapeText encodes in list lines, each written as '_' and its index.
inline constexpr const char* kEscapedCharacters = ",&=/%\\\r\n?";

// Byte index of the first c that is not part of a double-byte character, or -1.
int32_t FindChar(const char* text, char c);
// The bytes from max(from, 0) up to min(to, length); absent when that range is empty.
QV_String SubText(const char* text, int32_t from, int32_t to);
// The text cut at the first c: one piece when there is none, else two (either may be absent).
StringArray SplitFirst(const char* text, char c);
// The pieces between the occurrences of c; empty pieces are absent, a final empty piece is
// dropped. The result has exactly as much storage as elements.
StringArray SplitText(const char* text, char c);
// Fills lines with the lines of the text; CR LF, LF and a lone CR each end a line.
void SplitLines(StringArray& lines, const char* text);
// The elements joined by the separator; absent for an empty array. An absent element still
// keeps its separators.
QV_String JoinText(const StringArray& pieces, const char* separator);
QV_String JoinWithChar(const StringArray& pieces, char c);
// Encodes '_' as "_*" and the byte at index k of the set as '_' followed by the digit k.
QV_String EscapeText(const char* text, const char* set);
// The inverse of EscapeText with the same set; any other '_' sequence stays as it is.
QV_String UnescapeText(const char* text, const char* set);
// The code of the last character (lead * 256 + trail for a double-byte one), 0 for no text.
int32_t LastChar(const char* text);
QV_String AddTrailingChar(const char* text, char c);
QV_String StripTrailingChar(const char* text, char c);
// A name, path or comment read from outside, with every control character shown as an escape
// ("\n", "\r", "\t", "\x1B"): a crafted name must not print a forged line of its own or an
// escape sequence that hides the real ones on a terminal or in a report. A control byte is
// never the trail byte of a double-byte character, so bytes are looked at one by one.
std::string EscapeControls(std::string_view text);
// The text with every character `from` replaced by `to`; both single-byte characters.
QV_String ReplaceChar(const char* text, char from, char to);
// The path without its last component, ending with a backslash; "" when there is no parent.
QV_String ParentPath(const char* path);
// The drive a path lies on as the user knows it: "D:", or "\\\\server\\share" for a share; the path
// without its trailing backslash when it names neither.
QV_String DriveOf(const char* path);
// The path with its last dot-separated part replaced by the extension (given with its dot).
QV_String ChangeExtension(const char* path, const char* extension);

}  // namespace QV

#endif  // RUNTIME_TEXT_FUNCTIONS_H_
