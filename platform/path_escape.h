// The seam's escape for a character of a file name that the code page cannot spell: "<U+XXXX>",
// four to six upper-case hex digits. A name listed with the wide functions carries it to the
// byte-string side, and a path that holds it leads back to the same file.
//
// The escape exists for that round trip only. Paths are also built from text of unknown origin
// (record names of photo-box files, settings), and an escape that such text spells must not
// become a character that means something in a path: a separator or colon would lead to another
// folder, drive or stream, a wildcard or quote would make the path another kind of pattern, a
// superscript digit would complete a device name ("COM¹"). So an escape stands for its character
// only when that character means nothing in a path; any other is left as it is written, and '<'
// is no character of a Windows file name, so such a path names no file at all.
//
// What the code page can spell is the Windows seam's to decide (win32_names.cc): an escape of
// such a character would give one file a second name, so it stands for nothing either.
#ifndef PLATFORM_PATH_ESCAPE_H_
#define PLATFORM_PATH_ESCAPE_H_

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

struct PathEscape {
  char32_t codePoint;
  size_t length;  // of the escape's text
};

// The escape at the start of text, if it is well formed: "<U+", four to six upper-case hex
// digits, ">", a code point no higher than U+10FFFF.
std::optional<PathEscape> ParsePathEscape(std::string_view text);

// Whether an escape may stand for this code point: never for a character Windows forbids in a
// file name (\ / : * ? " < > | and the control characters), never for ASCII (which every code
// page spells) nor for a superscript one, two or three (COM¹ and LPT² are devices).
bool MayStandForPathCharacter(char32_t codePoint);

// The text with each escape that stands for a character replaced by the text given: a folder's
// name made fit for a title that other programs read in the code page, where the escape would
// read as code.
std::string ReplacePathEscapes(std::string_view text, std::string_view replacement);
// Whether the text holds an escape that stands for a character.
bool HoldsPathEscape(std::string_view text);

// A folder's name as a title that other programs read in the code page: each character the code
// page cannot spell shown as the full-width question mark "？", which reads as "a character
// that cannot be shown here".
std::string TitleOfName(std::string_view name);

}  // namespace platform

#endif  // PLATFORM_PATH_ESCAPE_H_
