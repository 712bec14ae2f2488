#include "platform/win32/win32_names.h"

#include <windows.h>

#include <cstdio>
#include <optional>

#include "platform/path_escape.h"

namespace platform::win32 {
namespace {

bool IsHighSurrogate(wchar_t c) { return c >= 0xD800 && c < 0xDC00; }
bool IsLowSurrogate(wchar_t c) { return c >= 0xDC00 && c < 0xE000; }

// False when the bytes are no valid text of the code page (a lead byte without its trail byte).
bool AppendCodePage(std::wstring& out, std::string_view bytes) {
  if (bytes.empty()) return true;
  int n = MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, bytes.data(),
                              static_cast<int>(bytes.size()), nullptr, 0);
  if (n <= 0) return false;
  size_t at = out.size();
  out.resize(at + static_cast<size_t>(n));
  MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, bytes.data(), static_cast<int>(bytes.size()),
                      out.data() + at, n);
  return true;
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
    std::optional<PathEscape> escape = ParsePathEscape(path.substr(at));
    if (!escape || !MayStandForPathCharacter(escape->codePoint)) continue;
    std::wstring character;
    AppendCodePoint(character, escape->codePoint);
    // A character the code page spells has a name of its own already; so has a character that
    // an escape of a low surrogate would join to the high one just before it.
    bool joinsPrevious = IsLowSurrogate(character[0]) && at == runStart && !out.empty() &&
                         IsHighSurrogate(out.back());
    if (!InCodePage(character).empty() || joinsPrevious) continue;
    if (!AppendCodePage(out, path.substr(runStart, at - runStart))) return std::wstring();
    out += character;
    runStart = at + escape->length;
    at = runStart - 1;
  }
  if (!AppendCodePage(out, path.substr(runStart))) return std::wstring();
  return out;
}

bool IsCodePageText(std::string_view text) {
  std::wstring ignored;
  return AppendCodePage(ignored, text);
}

std::string NarrowName(std::wstring_view name) {
  std::string out;
  for (size_t i = 0; i < name.size();) {
    bool pair = IsHighSurrogate(name[i]) && i + 1 < name.size() && IsLowSurrogate(name[i + 1]);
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
