// The extraction's account of a run, which the library leaves for the program in its own
// folder: the photo boxes the user confirmed, in processing order, how far each got, how
// many list lines it gave, and each record that gave no line with the reason. The program
// reads it right after Start, removes it, and tells the user from it which photo box could
// not be read and what did not come over.
//
// File:    Kaltor\Melvato\account.log below the user's application-data folder
// Folder:  F,U,<escaped full path of a photo-box folder> CR LF, before the boxes: a folder the
//            source product names that could not be reached (its drive not connected, the
//            folder gone), so that the user hears of the photo boxes that cannot come over
// Box:     B,<state>,<lines>,<full path of the photo-box file> CR LF
//            state E extracted, U cannot be opened as a photo box, N not reached (a cancel or
//            an earlier unreadable box ended the run first)
// Record:  R,<reason>,<escaped record name>[TAB <escaped comment>] CR LF, after the line of its
//            box; reason M picture file missing, R unsafe name refused. The comment, when the
//            record has one, so that the report can quote what the user would otherwise lose.
//
// Names are escaped as carried comments are (include/carried_comment.h), so that no byte of a
// name ends a line. Both the library that writes the account and the program that reads it
// include this header.
#ifndef INCLUDE_RUN_ACCOUNT_H_
#define INCLUDE_RUN_ACCOUNT_H_

#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "include/carried_comment.h"

namespace run_account {

inline constexpr char kFolder[] = "\\Kaltor\\Melvato\\";
inline constexpr char kFileName[] = "account.log";

enum class BoxState : char { kExtracted = 'E', kUnreadable = 'U', kNotReached = 'N' };
enum class LeftReason : char { kPictureFileMissing = 'M', kNameRefused = 'R' };

struct LeftRecord {
  LeftReason reason = LeftReason::kPictureFileMissing;
  std::string name;
  std::string comment;  // empty when the record has none
};

struct Box {
  std::string path;
  BoxState state = BoxState::kNotReached;
  size_t lines = 0;  // list lines the box gave, consecutive in the list file
  std::vector<LeftRecord> left;
};

struct Account {
  std::vector<std::string> unreachableFolders;
  std::vector<Box> boxes;
};

inline std::string Format(const std::vector<Box>& boxes,
                          const std::vector<std::string>& unreachableFolders = {}) {
  std::string text;
  for (const std::string& folder : unreachableFolders) {
    text += "F,U," + carried_comment::Escape(folder) + "\r\n";
  }
  for (const Box& box : boxes) {
    text += "B,";
    text += static_cast<char>(box.state);
    text += ',' + std::to_string(box.lines) + ',' + box.path + "\r\n";
    for (const LeftRecord& record : box.left) {
      text += "R,";
      text += static_cast<char>(record.reason);
      text += ',' + carried_comment::Escape(record.name);
      if (!record.comment.empty()) text += '\t' + carried_comment::Escape(record.comment);
      text += "\r\n";
    }
  }
  return text;
}

namespace detail {

inline bool IsBoxState(char c) { return c == 'E' || c == 'U' || c == 'N'; }
inline bool IsLeftReason(char c) { return c == 'M' || c == 'R'; }

// "<letter>,<rest>" after the line's kind and its comma.
inline bool SplitLetter(std::string_view line, char& letter, std::string_view& rest) {
  if (line.size() < 4 || line[1] != ',' || line[3] != ',') return false;
  letter = line[2];
  rest = line.substr(4);
  return true;
}

}  // namespace detail

// The account's text read back; none when any line is not one this header writes, so that a
// damaged account is not taken for a true one.
inline std::optional<Account> Parse(std::string_view text) {
  Account account;
  std::vector<Box>& boxes = account.boxes;
  while (!text.empty()) {
    size_t end = text.find("\r\n");
    if (end == std::string_view::npos) return std::nullopt;
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end + 2);
    char letter = 0;
    std::string_view rest;
    if (!detail::SplitLetter(line, letter, rest)) return std::nullopt;
    if (line[0] == 'F' && letter == 'U' && boxes.empty()) {
      std::optional<std::string> folder = carried_comment::Unescape(rest);
      if (!folder) return std::nullopt;
      account.unreachableFolders.push_back(std::move(*folder));
    } else if (line[0] == 'B' && detail::IsBoxState(letter)) {
      size_t comma = rest.find(',');
      if (comma == 0 || comma == std::string_view::npos) return std::nullopt;
      std::string count(rest.substr(0, comma));
      if (count.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
      boxes.push_back({std::string(rest.substr(comma + 1)),
                       static_cast<BoxState>(letter),
                       static_cast<size_t>(std::strtoull(count.c_str(), nullptr, 10)),
                       {}});
    } else if (line[0] == 'R' && detail::IsLeftReason(letter) && !boxes.empty()) {
      // An escaped text holds no tab: the first one ends the name.
      size_t tab = rest.find('\t');
      std::optional<std::string> name = carried_comment::Unescape(rest.substr(0, tab));
      std::optional<std::string> comment = tab == std::string_view::npos
                                               ? std::string()
                                               : carried_comment::Unescape(rest.substr(tab + 1));
      if (!name || !comment) return std::nullopt;
      boxes.back().left.push_back(
          {static_cast<LeftReason>(letter), std::move(*name), std::move(*comment)});
    } else {
      return std::nullopt;
    }
  }
  return account;
}

}  // namespace run_account

#endif  // INCLUDE_RUN_ACCOUNT_H_
