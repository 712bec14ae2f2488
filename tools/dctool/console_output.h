// dctool's standard output for the texts it shows: raw bytes for scripts, or code page 932
// text made readable for a person on the terminal at hand.
#ifndef TOOLS_DCTOOL_CONSOLE_OUTPUT_H_
#define TOOLS_DCTOOL_CONSOLE_OUTPUT_H_

#include <string>
#include <string_view>

namespace dctool {

// Writes the bytes exactly, with no line-end translation.
void PrintRaw(std::string_view bytes);
// Writes code page 932 text and a line feed: unchanged on Windows, whose console shows code
// page 932; converted to UTF-8 elsewhere, with '?' for a byte that is no character.
void PrintReadable(std::string_view text);
// A name, path or comment read from outside, with every control character shown as an escape
// ("\n", "\r", "\t", "\x1B"): a crafted name must not print a forged line of its own or an
// escape sequence that hides the real ones on a terminal. A control byte is never the trail byte
// of a double-byte character, so bytes are looked at one by one.
std::string Escaped(std::string_view text);
// Code page 932 text as UTF-8 (for JSON), with '?' for a byte that is no character.
std::string Utf8FromCodePage(std::string_view text);

}  // namespace dctool

#endif  // TOOLS_DCTOOL_CONSOLE_OUTPUT_H_
