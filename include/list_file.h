// The list file, which Start leaves for the program in the place the program names: one line per
// picture that exists, in processing order, each carrying the picture's comment when its record
// has one. Nothing is written beside the user's photo boxes: the list file is the whole of what
// the program reads of the pictures.
//
// A picture with a comment:     2,<full path of the picture> TAB <comment, escaped> CR LF
// A picture without a comment:  0,<full path of the picture> CR LF
//
// For C:\Box\a.xpb with a record "pic001.jpg" commented "Izu": "2,C:\Box\pic001.jpg<TAB>Izu".
// The comment's escape is include/carried_comment.h: no comment holds a raw CR, LF or TAB, and a
// Windows path holds none of them.
//
// The file is read byte by byte, by one rule: a line ends at CR LF (or at a lone CR or LF, which
// only another writer leaves); the flag is the byte before the first comma; the first TAB ends
// the path and starts the comment. None of these bytes is ever the trail byte of a double-byte
// character (trail bytes are 0x40 and above), so a path or comment in code page 932 is never cut
// inside a character, and a comment that ends in a lone lead byte keeps it without taking the
// line's CR for its trail byte.
//
// Both the library that writes the list file and the program that reads it include this header.
#ifndef INCLUDE_LIST_FILE_H_
#define INCLUDE_LIST_FILE_H_

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "include/carried_comment.h"

namespace list_file {

inline constexpr char kCommentedFlag = '2';
inline constexpr char kPlainFlag = '0';
inline constexpr char kFlagEnd = ',';
inline constexpr char kCommentStart = '\t';
inline constexpr char kLineEnd[] = "\r\n";

// One picture of the list.
struct Line {
  std::string picturePath;
  std::optional<std::string> comment;  // none when the picture's record has no comment
};

// The line of a picture, its end included.
inline std::string Format(std::string_view picturePath,
                          std::optional<std::string_view> comment = std::nullopt) {
  std::string line{comment ? kCommentedFlag : kPlainFlag, kFlagEnd};
  line += picturePath;
  if (comment) {
    line += kCommentStart;
    line += carried_comment::Escape(*comment);
  }
  return line + kLineEnd;
}

// The lines of a list file's text, each without its end, in order. The text after the last line
// end is a line too when it is not empty (a file cut short keeps what it has).
class LineReader {
 public:
  explicit LineReader(std::string_view text) : text_(text) {}

  // The next line; false after the last.
  bool Next(std::string_view& line) {
    if (offset_ == text_.size()) return false;
    size_t end = text_.find_first_of("\r\n", offset_);
    if (end == std::string_view::npos) end = text_.size();
    line = text_.substr(offset_, end - offset_);
    offset_ = end;
    if (offset_ < text_.size() && text_[offset_++] == '\r' && offset_ < text_.size() &&
        text_[offset_] == '\n') {
      ++offset_;
    }
    return true;
  }

  // How far into the text the lines read so far reach, their ends included.
  size_t Offset() const { return offset_; }

 private:
  std::string_view text_;
  size_t offset_ = 0;
};

enum class LineKind {
  kPicture,      // a picture, with its comment if it carries one
  kNoPicture,    // no flag, or no path after it: nothing to take, and nothing lost
  kCommentLost,  // a line no list file of this program holds (another flag, a comment that does
                 // not come back, a zero byte): whatever comment it carried cannot be read
};

// What one line (without its end) holds; the picture is set only for kPicture.
inline LineKind Parse(std::string_view text, Line& picture) {
  size_t flagEnd = text.find(kFlagEnd);
  if (flagEnd == 0 || flagEnd == std::string_view::npos || flagEnd + 1 == text.size()) {
    return LineKind::kNoPicture;
  }
  if (flagEnd != 1 || (text[0] != kCommentedFlag && text[0] != kPlainFlag) ||
      text.find('\0') != std::string_view::npos) {
    return LineKind::kCommentLost;
  }
  std::string_view rest = text.substr(flagEnd + 1);
  size_t commentStart = rest.find(kCommentStart);
  // A plain line carries nothing after its path; a commented one carries its comment there, and
  // an escaped comment holds no TAB of its own.
  if ((text[0] == kPlainFlag) != (commentStart == std::string_view::npos) ||
      (commentStart != std::string_view::npos &&
       rest.find(kCommentStart, commentStart + 1) != std::string_view::npos)) {
    return LineKind::kCommentLost;
  }
  std::optional<std::string> comment;
  if (commentStart != std::string_view::npos) {
    comment = carried_comment::Unescape(rest.substr(commentStart + 1));
    if (!comment) return LineKind::kCommentLost;
    rest = rest.substr(0, commentStart);
  }
  if (rest.empty()) return LineKind::kNoPicture;
  picture.picturePath = std::string(rest);
  picture.comment = std::move(comment);
  return LineKind::kPicture;
}

}  // namespace list_file

#endif  // INCLUDE_LIST_FILE_H_
