// The escape of a comment carried in a line of text (the list file, include/list_file.h, and the
// run's account, include/run_account.h): every picture's comment travels in a line, so that
// nothing is ever written beside the user's photo boxes.
//
// The escape works byte by byte, so that a double-byte character whose trail byte is 0x5C comes
// back exactly: a backslash becomes "\\", CR "\r", LF "\n", TAB "\t". No raw CR, LF or TAB is
// left to end the line or to be taken for a separator.
#ifndef INCLUDE_CARRIED_COMMENT_H_
#define INCLUDE_CARRIED_COMMENT_H_

#include <optional>
#include <string>
#include <string_view>

namespace carried_comment {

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
