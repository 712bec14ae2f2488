// Profile files as the system's own functions read them:
//
//   [Section]        a header: the text between '[' and the last ']' of the line
//   key = value      a key line, split at the first '='
//   key              a key with no value: it is found, and read as missing
//   ;text            not a comment: a key named ";text", so it never matches a real key
//
// Names and values lose the blanks around them. Lines end in CRLF, LF or a lone CR. The lines
// before the first header form a section with an empty name. Only the first section of a name is
// searched, and only the first key of a name in it. Names compare with ASCII letters folded and
// nothing else. A value inside a matching pair of double or single quotes loses them.
//
// A write changes only the key's line, or adds one at the end of the key's section (after its
// last line that is not blank), or adds the section at the end of the file; every line then
// ends in CRLF. A value is written without its leading blanks, and a write that would leave the
// value as it is changes nothing.
#include "platform/profile_text.h"

#include <vector>

#include "platform/code_page_932.h"

namespace platform {
namespace {

constexpr std::string_view kLineEnd = "\r\n";

// The system trims these, which is more than spaces and tabs but not the ideographic space of
// code page 932. None of them can be a trail byte, so trimming needs no walk by characters.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\x1a'; }

std::string_view TrimStart(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  return text;
}

std::string_view TrimEnd(std::string_view text) {
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

std::string_view Trim(std::string_view text) { return TrimEnd(TrimStart(text)); }

// The length of the character at text[i]: a lead byte takes its trail byte along.
size_t CharLength(std::string_view text, size_t i) {
  return IsLeadByte932(static_cast<unsigned char>(text[i])) && i + 1 < text.size() ? 2 : 1;
}

char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// The name as the system compares it: it folds no double-byte letter, and a trail byte that
// looks like an ASCII letter is part of its character, so only single-byte letters fold.
std::string Folded(std::string_view name) {
  std::string folded(name);
  for (size_t i = 0; i < folded.size(); i += CharLength(folded, i)) {
    if (CharLength(folded, i) == 1) folded[i] = UpperAscii(folded[i]);
  }
  return folded;
}

bool SameName(std::string_view a, std::string_view b) { return Folded(a) == Folded(b); }

std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + (text.compare(end, 2, kLineEnd) == 0 ? 2 : 1);
  }
  return lines;
}

struct Line {
  enum class Kind { kBlank, kSection, kKey };
  Kind kind = Kind::kBlank;
  std::string_view name;
  std::optional<std::string_view> value;  // none for a key line without '='
};

Line ParseLine(std::string_view text) {
  text = Trim(text);
  if (text.empty()) return {};
  if (text.front() == '[') {
    // ']' may be a trail byte, so look for the last one character by character.
    size_t close = std::string_view::npos;
    for (size_t i = 1; i < text.size(); i += CharLength(text, i)) {
      if (text[i] == ']') close = i;
    }
    if (close != std::string_view::npos) {
      return {Line::Kind::kSection, Trim(text.substr(1, close - 1)), std::nullopt};
    }
  }
  size_t equals = text.find('=');  // never a trail byte
  if (equals == std::string_view::npos) return {Line::Kind::kKey, text, std::nullopt};
  return {Line::Kind::kKey, TrimEnd(text.substr(0, equals)), Trim(text.substr(equals + 1))};
}

// Where a section and a key sit among the lines of a file.
struct Place {
  bool sectionFound = false;
  size_t sectionEnd = 0;  // the line after the section's last non-blank line: where a key goes
  std::optional<size_t> keyLine;
};

Place Find(const std::vector<std::string_view>& lines, std::string_view section,
           std::string_view key) {
  Place place;
  place.sectionFound = section.empty();  // the nameless section before the first header
  for (size_t i = 0; i < lines.size(); ++i) {
    Line line = ParseLine(lines[i]);
    if (line.kind == Line::Kind::kSection) {
      if (place.sectionFound) break;
      place.sectionFound = SameName(line.name, section);
      place.sectionEnd = i + 1;
    } else if (place.sectionFound && line.kind == Line::Kind::kKey) {
      if (SameName(line.name, key)) {
        place.keyLine = i;
        break;
      }
      place.sectionEnd = i + 1;
    }
  }
  return place;
}

// The callers receive C strings, so a NUL ends the value.
std::string_view Unquote(std::string_view value) {
  value = value.substr(0, value.find('\0'));
  bool quoted = value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
                value.back() == value.front();
  return quoted ? value.substr(1, value.size() - 2) : value;
}

void AppendLine(std::string& out, std::string_view line) {
  out.append(line);
  out.append(kLineEnd);
}

}  // namespace

ProfileText::ProfileText(std::string bytes) : bytes_(std::move(bytes)) { BuildIndex(); }

void ProfileText::BuildIndex() {
  index_.clear();
  // The lines before the first header; a later header with an empty name is a second section
  // of that name and is never searched.
  Keys* keys = &index_[std::string()];
  for (std::string_view text : SplitLines(bytes_)) {
    Line line = ParseLine(text);
    if (line.kind == Line::Kind::kSection) {
      auto [at, added] = index_.try_emplace(Folded(line.name));
      keys = added ? &at->second : nullptr;
    } else if (line.kind == Line::Kind::kKey && keys != nullptr) {
      std::optional<Extent> extent;
      if (line.value) {
        extent =
            Extent{static_cast<size_t>(line.value->data() - bytes_.data()), line.value->size()};
      }
      keys->try_emplace(Folded(line.name), extent);
    }
  }
}

std::optional<std::string_view> ProfileText::Value(std::string_view section,
                                                   std::string_view key) const {
  auto keys = index_.find(Folded(Trim(section)));
  if (keys == index_.end()) return std::nullopt;
  auto found = keys->second.find(Folded(Trim(key)));
  if (found == keys->second.end() || !found->second) return std::nullopt;
  return Unquote(std::string_view(bytes_).substr(found->second->offset, found->second->length));
}

bool ProfileText::Set(std::string_view section, std::string_view key,
                      const std::optional<std::string_view>& value) {
  std::string_view sectionName = Trim(section);
  std::string_view keyName = Trim(key);
  std::optional<std::string_view> written;
  if (value) written = TrimStart(*value);
  std::vector<std::string_view> lines = SplitLines(bytes_);
  Place place = Find(lines, sectionName, keyName);
  if (!written && !place.keyLine) return false;

  // The edit replaces lines [from, to) with the added ones.
  size_t from = lines.size();
  size_t to = lines.size();
  std::vector<std::string> added;
  if (place.keyLine) {
    from = *place.keyLine;
    to = from + 1;
    Line line = ParseLine(lines[from]);
    if (written && line.value == written) return false;
    // The key keeps the spelling it has in the file.
    if (written) added.push_back(std::string(line.name) + "=" + std::string(*written));
  } else {
    if (place.sectionFound) {
      from = to = place.sectionEnd;
    } else {
      added.push_back("[" + std::string(sectionName) + "]");
    }
    added.push_back(std::string(keyName) + "=" + std::string(*written));
  }

  std::string out;
  out.reserve(bytes_.size() + kLineEnd.size() * (lines.size() + 2) + 64);
  for (size_t i = 0; i < from; ++i) AppendLine(out, lines[i]);
  for (const std::string& line : added) AppendLine(out, line);
  for (size_t i = to; i < lines.size(); ++i) AppendLine(out, lines[i]);
  bytes_ = std::move(out);
  BuildIndex();
  return true;
}

}  // namespace platform
