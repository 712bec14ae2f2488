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

namespace {

// The prefix that has the system take a path whole: no length limit, no forms resolved.
constexpr std::wstring_view kWholePathPrefix = L"\\\\?\\";
constexpr std::wstring_view kWholeUncPrefix = L"\\\\?\\UNC\\";
constexpr std::wstring_view kDevicePrefix = L"\\\\.\\";
// A folder's path must leave room for a file name of 8.3 characters within MAX_PATH: the
// tightest of the system's limits, so every path from this length on goes whole.
constexpr size_t kShortPathLimit = MAX_PATH - 12;

std::wstring FullWidePath(const std::wstring& path) {
  DWORD needed = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (needed == 0) return std::wstring();
  std::wstring full(needed, L'\0');
  DWORD n = GetFullPathNameW(path.c_str(), needed, full.data(), nullptr);
  if (n == 0 || n >= needed) return std::wstring();
  full.resize(n);
  return full;
}

}  // namespace

std::wstring SystemPath(std::string_view path) {
  std::wstring wide = WidePath(path);
  if (wide.size() < kShortPathLimit || wide.starts_with(kWholePathPrefix) ||
      wide.starts_with(kDevicePrefix)) {
    return wide;
  }
  // The whole form takes the path as it stands: dots, doubled separators and slashes must be
  // resolved first, as the system would resolve them in a short path.
  std::wstring full = FullWidePath(wide);
  if (full.empty() || full.starts_with(kDevicePrefix)) return wide;
  if (full.starts_with(L"\\\\")) return std::wstring(kWholeUncPrefix) + full.substr(2);
  return std::wstring(kWholePathPrefix) + full;
}

std::string NarrowPath(std::wstring_view path) {
  if (path.starts_with(kWholeUncPrefix)) {
    return "\\\\" + NarrowName(path.substr(kWholeUncPrefix.size()));
  }
  if (path.starts_with(kWholePathPrefix)) return NarrowName(path.substr(kWholePathPrefix.size()));
  return NarrowName(path);
}

std::wstring WideText(std::string_view text) {
  if (text.empty()) return std::wstring();
  int n = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(n > 0 ? n : 0), L'\0');
  if (n > 0) {
    MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), wide.data(), n);
  }
  return wide;
}

std::wstring DisplayText(std::string_view text) {
  std::wstring wide = WidePath(text);
  return wide.empty() ? WideText(text) : wide;
}

}  // namespace platform::win32
