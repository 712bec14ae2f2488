#include "platform/path_escape.h"

namespace platform {
namespace {

constexpr std::string_view kEscapeStart = "<U+";
constexpr char kEscapeEnd = '>';
constexpr size_t kMinHexDigits = 4;
constexpr size_t kMaxHexDigits = 6;
constexpr char32_t kMaxCodePoint = 0x10FFFF;

// ASCII, with its separators, wildcards, quotes, control characters and DEL, ends at 0x7F; the
// C1 control characters follow it.
constexpr char32_t kLastC1Control = 0x9F;
// Windows reads these as the digits of COM1-3 and LPT1-3.
constexpr char32_t kSuperscriptDigits[] = {0xB9, 0xB2, 0xB3};
constexpr std::string_view kUnspellableInTitle = "\x81\x48";  // ？

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::optional<PathEscape> ParsePathEscape(std::string_view text) {
  if (!text.starts_with(kEscapeStart)) return std::nullopt;
  size_t end = text.find(kEscapeEnd, kEscapeStart.size());
  if (end == std::string_view::npos) return std::nullopt;
  std::string_view hex = text.substr(kEscapeStart.size(), end - kEscapeStart.size());
  if (hex.size() < kMinHexDigits || hex.size() > kMaxHexDigits) return std::nullopt;
  char32_t value = 0;
  for (char c : hex) {
    int digit = HexDigit(c);
    if (digit < 0) return std::nullopt;
    value = value * 16 + static_cast<char32_t>(digit);
  }
  if (value > kMaxCodePoint) return std::nullopt;
  return PathEscape{value, end + 1};
}

bool MayStandForPathCharacter(char32_t codePoint) {
  if (codePoint <= kLastC1Control) return false;
  for (char32_t digit : kSuperscriptDigits) {
    if (codePoint == digit) return false;
  }
  return codePoint <= kMaxCodePoint;
}

std::string ReplacePathEscapes(std::string_view text, std::string_view replacement) {
  std::string out;
  size_t copied = 0;
  // '<' is never a trail byte, so it can be looked for byte by byte.
  for (size_t at = text.find('<'); at != std::string_view::npos; at = text.find('<', at + 1)) {
    std::optional<PathEscape> escape = ParsePathEscape(text.substr(at));
    if (!escape || !MayStandForPathCharacter(escape->codePoint)) continue;
    out.append(text.substr(copied, at - copied)).append(replacement);
    copied = at + escape->length;
    at = copied - 1;
  }
  return out.append(text.substr(copied));
}

std::string TitleOfName(std::string_view name) {
  return ReplacePathEscapes(name, kUnspellableInTitle);
}

bool HoldsPathEscape(std::string_view text) { return ReplacePathEscapes(text, "") != text; }

}  // namespace platform
