/*
 * Sends text to standard output, either byte for byte or made readable, and turns code page text
 * into UTF-8. Both print functions go through WriteOut, which on Windows first switches the stream
 * to binary. The conversion runs through UTF-16 on Windows and through iconv elsewhere.
 */
#include "tools/dctool/console_output.h"

#include <cstdio>
#include <string>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <iconv.h>

#include <cerrno>
#endif

namespace dctool {
namespace {

void WriteOut(std::string_view bytes) {
#ifdef _WIN32
  // The C runtime would turn every line feed of a comment into CR LF.
  static const int binary = _setmode(_fileno(stdout), _O_BINARY);
  (void)binary;
#endif
  std::fwrite(bytes.data(), 1, bytes.size(), stdout);
}

#ifndef _WIN32
std::string ToUtf8(std::string_view text) {
  iconv_t converter = iconv_open("UTF-8", "CP932");
  if (converter == reinterpret_cast<iconv_t>(-1)) return std::string(text);
  std::string out;
  char* in = const_cast<char*>(text.data());
  size_t inLeft = text.size();
  char chunk[256];
  while (inLeft > 0) {
    char* to = chunk;
    size_t toLeft = sizeof chunk;
    size_t result = iconv(converter, &in, &inLeft, &to, &toLeft);
    out.append(chunk, static_cast<size_t>(to - chunk));
    // E2BIG only means that the chunk is full, and the next round goes on from where iconv
    // stopped. Any other error skips one byte: 'A' followed by a lone 0x81 becomes "A?".
    if (result == static_cast<size_t>(-1) && errno != E2BIG) {
      out += '?';  // no character of the code page, or a lead byte at the very end
      ++in;
      --inLeft;
    }
  }
  iconv_close(converter);
  return out;
}
#endif

}  // namespace

void PrintRaw(std::string_view bytes) { WriteOut(bytes); }

std::string Utf8FromCodePage(std::string_view text) {
#ifdef _WIN32
  // MultiByteToWideChar fails on a length of 0, so empty text is answered here.
  if (text.empty()) return std::string();
  int size = static_cast<int>(text.size());
  // Each conversion is called twice, first without a buffer to learn the size.
  int wide = MultiByteToWideChar(CP_ACP, 0, text.data(), size, nullptr, 0);
  std::wstring utf16(static_cast<size_t>(wide), L'\0');
  MultiByteToWideChar(CP_ACP, 0, text.data(), size, utf16.data(), wide);
  int bytes = WideCharToMultiByte(CP_UTF8, 0, utf16.data(), wide, nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<size_t>(bytes), '\0');
  WideCharToMultiByte(CP_UTF8, 0, utf16.data(), wide, utf8.data(), bytes, nullptr, nullptr);
  return utf8;
#else
  return ToUtf8(text);
#endif
}

void PrintReadable(std::string_view text) {
#ifdef _WIN32
  WriteOut(text);
#else
  WriteOut(ToUtf8(text));
#endif
  WriteOut("\n");
}

}  // namespace dctool
