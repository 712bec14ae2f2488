#include "platform/win32/win32_names.h"

#include <windows.h>

#include <cstdio>

namespace platform::win32 {
namespace {

constexpr std::string_view kEscapeStart = "<U+";
constexpr size_t kMinHexDigits = 4;
constexpr size_t kMaxHexDigits = 6;
constexpr unsigned long kMaxCodePoint = 0x10FFFF;

void AppendCodePage(std::wstring& out, std::string_view bytes) {
  if (bytes.empty()) return;
  int n = MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
  size_t at = out.size();
  out.resize(at + static_cast<size_t>(n));
  MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), out.data() + at, n);
}

void AppendCodePoint(std::wstring& out, unsigned long codePoint) {
  if (codePoint < 0x10000) {
    out += static_cast<wchar_t>(codePoint);
  } else {
    codePoint -= 0x10000;
    out += static_cast<wchar_t>(0xD800 + (codePoint >> 10));
    out += static_cast<wchar_t>(0xDC00 + (codePoint & 0x3FF));
  }
}

// The code point of an escape at the start of text, and the escape's length; 0 when there is
// none.
size_t ParseEscape(std::string_view text, unsigned long* codePoint) {
  if (text.substr(0, kEscapeStart.size()) != kEscapeStart) return 0;
  size_t end = text.find('>', kEscapeStart.size());
  if (end == std::string_view::npos) return 0;
  std::string_view hex = text.substr(kEscapeStart.size(), end - kEscapeStart.size());
  if (hex.size() < kMinHexDigits || hex.size() > kMaxHexDigits) return 0;
  unsigned long value = 0;
  for (char c : hex) {
    int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
    if (digit < 0) return 0;
    value = value * 16 + static_cast<unsigned long>(digit);
  }
  if (value > kMaxCodePoint) return 0;
  *codePoint = value;
  return end + 1;
}

// The character in the code page when it comes back from there exactly; empty otherwise.
std::string InCodePage(std::wstring_view character) {
  char bytes[8];
  BOOL usedDefault = FALSE;
  int n = WideCharToMultiByte(CP_ACP, 0, character.data(), static_cast<int>(character.size()),
                              bytes, sizeof bytes, nullptr, &usedDefault);
  if (n <= 0 || usedDefault) return std::string();
  // A best fit ("é" as "e") would name another file: only an exact round trip counts.
  wchar_t back[4];
  int m = MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, bytes, n, back, 4);
  if (m != static_cast<int>(character.size()) || std::wstring_view(back, m) != character) {
    return std::string();
  }
  return std::string(bytes, static_cast<size_t>(n));
}

}  // namespace

std::wstring WidePath(std::string_view path) {
  std::wstring out;
  size_t runStart = 0;
  // '<' is never a trail byte, so it can be looked for byte by byte.
  for (size_t at = path.find('<'); at != std::string_view::npos; at = path.find('<', at + 1)) {
    unsigned long codePoint = 0;
    size_t length = ParseEscape(path.substr(at), &codePoint);
    if (length == 0) continue;
    AppendCodePage(out, path.substr(runStart, at - runStart));
    AppendCodePoint(out, codePoint);
    runStart = at + length;
    at = runStart - 1;
  }
  AppendCodePage(out, path.substr(runStart));
  return out;
}

std::string NarrowName(std::wstring_view name) {
  std::string out;
  for (size_t i = 0; i < name.size();) {
    bool pair = name[i] >= 0xD800 && name[i] < 0xDC00 && i + 1 < name.size() &&
                name[i + 1] >= 0xDC00 && name[i + 1] < 0xE000;
    std::wstring_view character = name.substr(i, pair ? 2 : 1);
    std::string bytes = InCodePage(character);
    if (bytes.empty()) {
      unsigned long codePoint =
          pair ? 0x10000 + ((static_cast<unsigned long>(character[0]) - 0xD800) << 10) +
                     (static_cast<unsigned long>(character[1]) - 0xDC00)
               : static_cast<unsigned long>(character[0]);
      char escape[16];
      std::snprintf(escape, sizeof escape, "<U+%04lX>", codePoint);
      bytes = escape;
    }
    out += bytes;
    i += character.size();
  }
  return out;
}

}  // namespace platform::win32
