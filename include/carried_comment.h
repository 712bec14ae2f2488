// A comment carried in the list file: every picture's comment travels in the picture's own line,
// so that nothing is ever written beside the user's photo boxes.
//
// A picture with a comment:     2,<full path of the picture> TAB <comment, escaped> CR LF
// A picture without a comment:  0,<full path of the picture> CR LF
//
// The escape works byte by byte, so that a double-byte character whose trail byte is 0x5C comes
// back exactly: a backslash becomes "\\", CR "\r", LF "\n", TAB "\t". No raw CR, LF or TAB is
// left to end the line or to be taken for the separator, and a Windows path holds none of them.
// Both the library that writes the list file and the program that reads it include this header.
#ifndef INCLUDE_CARRIED_COMMENT_H_
#define INCLUDE_CARRIED_COMMENT_H_

#include <optional>
#include <string>
#include <string_view>

namespace carried_comment {

inline constexpr char kFlag = '2';
inline constexpr char kPlainFlag = '0';
inline constexpr char kSeparator = '\t';

inline std::string Escape(std::string_view comment) {
  std::string out;
  out.reserve(comment.size());
  for (char c : comment) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// The comment of an escaped text; none when the text holds an escape that Escape never writes.
inline std::optional<std::string> Unescape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      out += text[i];
      continue;
    }
    if (++i == text.size()) return std::nullopt;
    switch (text[i]) {
      case '\\':
        out += '\\';
        break;
      case 'r':
        out += '\r';
        break;
      case 'n':
        out += '\n';
        break;
      case 't':
        out += '\t';
        break;
      default:
        return std::nullopt;
    }
  }
  return out;
}

}  // namespace carried_comment

#endif  // INCLUDE_CARRIED_COMMENT_H_
