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
// Code page 932 text as UTF-8 (for JSON), with '?' for a byte that is no character.
std::string Utf8FromCodePage(std::string_view text);

}  // namespace dctool

#endif  // TOOLS_DCTOOL_CONSOLE_OUTPUT_H_
