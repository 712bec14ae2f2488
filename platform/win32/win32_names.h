// File names between the wide-character functions of Windows and the seam's byte strings in
// the system code page.
//
// A name may hold characters that code page 932 cannot spell (an emoji, Hangul). The ANSI
// functions turn each into "?", and no file of that name can be found again: it could not be
// deleted. The seam lists and deletes with the wide functions, and hands such a character to
// the byte-string side as "<U+XXXX>" (platform/path_escape.h). '<' and '>' cannot occur in a
// Windows file name and are never the trail byte of a double-byte character, so the escape is
// never taken for part of a real name, and a path that holds it leads back to the same file.
// A path is read back with an escape only where the escape stands for a character the code page
// cannot spell and that means nothing in a path; any other escape stays as written.
#ifndef PLATFORM_WIN32_WIN32_NAMES_H_
#define PLATFORM_WIN32_WIN32_NAMES_H_

#include <string>
#include <string_view>

namespace platform::win32 {

// Whether the bytes are valid text of the code page. A path that is not names no file: a lenient
// conversion would read a lead byte without its trail byte as some character, and might reach
// an existing file of another name.
bool IsCodePageText(std::string_view text);
// A path in the code page, escapes included, as the wide functions take it; empty, which names
// no file, when the path is no valid text of the code page.
std::wstring WidePath(std::string_view path);
// A name from the wide functions in the code page, with an escape for each character the code
// page cannot give back exactly.
std::string NarrowName(std::wstring_view name);

// A path as the wide file functions take it: WidePath, and from the length where the system's
// limit may bite, the "\\?\" form of its full path, which the system takes whole. Empty when the
// path names no file.
std::wstring SystemPath(std::string_view path);
// A path that the system gave back, in the code page as NarrowName spells it, without the
// "\\?\" that SystemPath may have put before it.
std::string NarrowPath(std::wstring_view path);

// Text that is no path (a section, a key, a value, a message) between the code page and the wide
// functions, as the ANSI functions convert it: no escape is read, a lone lead byte becomes the
// code page's default character.
std::wstring WideText(std::string_view text);
// Text to show the user, with each escape read back into its character, so that a path in a
// message or a list shows the name the user gave the folder.
std::wstring DisplayText(std::string_view text);

}  // namespace platform::win32

#endif  // PLATFORM_WIN32_WIN32_NAMES_H_
