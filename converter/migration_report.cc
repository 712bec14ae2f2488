#include "converter/migration_report.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <string_view>

#include "albumstore/comment_sharing.h"
#include "platform/env.h"
#include "platform/path_escape.h"
#include "runtime/messages.h"
#include "runtime/quantities.h"
#include "runtime/settings.h"
#include "runtime/text_functions.h"

namespace QV {
namespace {

constexpr char kSection[] = "REPORT";
constexpr char kLineEnd[] = "\r\n";
// Two runs within one second, or a file of the user's of that name: the report takes the next
// free name rather than replace a file.
constexpr int kNameTries = 100;

// The indent of what is said of one photo box, under its name. It is the report's own: the
// settings file cannot give a value that begins with spaces.
constexpr char kIndent[] = "  ";

// Line feeds, as in a message shown to the user, become the report's line ends.
void AddText(std::string& text, const QV_String& line) {
  for (const char* c = line.TextOrEmpty(); *c != '\0'; ++c) {
    if (*c == '\n') {
      text += kLineEnd;
    } else {
      text += *c;
    }
  }
  text += kLineEnd;
}

// One line of the report from the template of its key.
void AddLine(std::string& text, ReportTexts& texts, const char* key, const char* fallback,
             std::initializer_list<const char*> arguments = {}) {
  AddText(text, FormatTemplate(texts.Get(key, fallback), arguments));
}

void AddBoxLine(std::string& text, ReportTexts& texts, const char* key, const char* fallback,
                std::initializer_list<const char*> arguments = {}) {
  text += kIndent;
  AddLine(text, texts, key, fallback, arguments);
}

std::string Number(uint64_t value) { return std::to_string(value); }

// The picture path of a list line: after the flag and its comma, up to a carried comment.
std::string PictureOfLine(std::string_view line) {
  if (line.size() < 2) return std::string();
  line.remove_prefix(2);
  return std::string(line.substr(0, line.find('\t')));
}

const char* LeftReasonKey(run_account::LeftReason reason) {
  return reason == run_account::LeftReason::kNameRefused ? "REASON_NAMEREFUSED"
                                                         : "REASON_PICTUREMISSING";
}

const char* LeftReasonFallback(run_account::LeftReason reason) {
  return reason == run_account::LeftReason::kNameRefused ? "unsafe name refused"
                                                         : "picture file missing";
}

std::string LocalTime(const char* format) {
  std::time_t now = std::time(nullptr);
  char text[64] = "";
  if (const std::tm* local = std::localtime(&now)) std::strftime(text, sizeof text, format, local);
  return text;
}

// The report's name from the settings, when it is a plain file name: a value that could lead
// into another folder, or name a stream or a device, gives way to the built-in one. The trail
// byte of a double-byte character is never taken for a separator.
std::string ReportName() {
  constexpr char kBuiltIn[] = "Photo-box migration report";
  std::string name = ReportText("FILENAME", kBuiltIn).TextOrEmpty();
  if (name.empty()) return kBuiltIn;
  for (size_t i = 0; i < name.size(); ++i) {
    unsigned char byte = static_cast<unsigned char>(name[i]);
    if (platform::env().IsLeadByte(byte)) {
      ++i;
    } else if (byte < 0x20 || std::strchr("\\/:*?\"<>|", name[i]) != nullptr) {
      return kBuiltIn;
    }
  }
  return name;
}

// Writes the text to a new file of the documents folder; its path, absent when it could not be
// written. An existing file is never replaced.
QV_String WriteNewReport(const std::string& text) {
  platform::Env& env = platform::env();
  auto documents = env.SpecialFolderPath(platform::SpecialFolder::kDocuments);
  if (!documents) return QV_String();
  std::string stem = std::string(AddTrailingChar(documents->c_str(), '\\').TextOrEmpty()) +
                     ReportName() + " " + LocalTime("%Y-%m-%d %H%M%S");
  for (int attempt = 1; attempt <= kNameTries; ++attempt) {
    std::string path = stem + (attempt == 1 ? "" : " (" + Number(attempt) + ")") + ".txt";
    if (env.GetAttributes(path)) continue;
    auto file = env.OpenFile(path, platform::OpenMode::kCreateNew);
    if (!file) continue;
    bool written = file->Write(text.data(), text.size());
    if (file->Close() && written) return QV_String(path.c_str());
    env.RemoveFile(path);
    return QV_String();
  }
  return QV_String();
}

// A message of section "MESSAGE", or the fallback where the settings file has none.
QV_String MessageOr(const char* key, const char* fallback) {
  QV_String text = ReadSetting("MESSAGE", key);
  return text.IsAbsent() ? QV_String(fallback) : text;
}

}  // namespace

QV_String ReportText(const char* key, const char* fallback) {
  QV_String text = ReadSetting(kSection, key);
  return text.IsAbsent() ? QV_String(fallback) : text;
}

const QV_String& ReportTexts::Get(const char* key, const char* fallback) {
  auto found = texts_.find(key);
  if (found == texts_.end()) found = texts_.emplace(key, ReportText(key, fallback)).first;
  return found->second;
}

MigrationReport::MigrationReport(std::optional<std::vector<run_account::Box>> account)
    : account_(std::move(account)) {}

QV_String MigrationReport::UnreadablePhotoBox() const {
  if (account_) {
    for (const run_account::Box& box : *account_) {
      if (box.state == run_account::BoxState::kUnreadable) return QV_String(box.path.c_str());
    }
  }
  return QV_String();
}

std::optional<uint64_t> MigrationReport::PhotoBoxCount() const {
  if (!account_) return std::nullopt;
  return account_->size();
}

std::vector<std::string> MigrationReport::PhotoBoxes() const {
  std::vector<std::string> boxes;
  if (account_) {
    for (const run_account::Box& box : *account_) boxes.push_back(box.path);
  }
  return boxes;
}

std::string MigrationReport::LeaveOut(const std::vector<std::string>& boxes,
                                      std::string_view listText) {
  if (!account_) return std::string(listText);
  std::string kept;
  std::vector<run_account::Box> staying;
  for (run_account::Box& box : *account_) {
    bool out = std::find(boxes.begin(), boxes.end(), box.path) != boxes.end();
    // A box's lines are consecutive in the list file, in the account's order.
    for (size_t i = 0; i < box.lines && !listText.empty(); ++i) {
      size_t end = listText.find(kLineEnd);
      size_t length = end == std::string_view::npos ? listText.size() : end + 2;
      if (!out) kept.append(listText.substr(0, length));
      listText.remove_prefix(length);
    }
    if (out) {
      leftOut_.push_back(box.path);
    } else {
      staying.push_back(std::move(box));
    }
  }
  kept.append(listText);
  account_ = std::move(staying);
  return kept;
}

void MigrationReport::SetConversion(const char* listText, const AlbumTable& table,
                                    uint64_t pictureBytes) {
  std::string_view rest(listText);
  while (!rest.empty()) {
    size_t end = rest.find(kLineEnd);
    linePictures_.push_back(PictureOfLine(rest.substr(0, end)));
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 2);
  }
  albums_ = table.Count();
  bytes_ = pictureBytes;
  for (const AlbumEntry& album : table) {
    pictures_ += album.pictures.Count();
    for (const PictureEntry& picture : album.pictures) {
      bool comment = !picture.comment.IsAbsent() && picture.comment.Length() > 0;
      comments_ += comment;
      fates_[picture.sourcePath.TextOrEmpty()].comment = comment;
    }
    for (int32_t i : CommentsGivenWay(album)) {
      PictureFate& fate = fates_[album.pictures[i].sourcePath.TextOrEmpty()];
      fate.commentGivenWay = true;
      fate.givenWayText = album.pictures[i].comment.TextOrEmpty();
      ++commentsGivenWay_;
    }
  }
  comments_ -= commentsGivenWay_;
}

int MigrationReport::PicturesLeft() const {
  int left = 0;
  if (account_) {
    for (const run_account::Box& box : *account_) left += static_cast<int>(box.left.size());
  }
  return left;
}

// The comments the album store could not keep, and those of the records whose picture did not
// come over: both are lost to the albums.
int MigrationReport::CommentsLeft() const {
  int left = commentsGivenWay_;
  if (account_) {
    for (const run_account::Box& box : *account_) {
      for (const run_account::LeftRecord& record : box.left) left += !record.comment.empty();
    }
  }
  return left;
}

QV_String MigrationReport::WriteMigrated(const QV_String& categoryTitle) const {
  std::string outcome;
  AddLine(outcome, texts_, "MIGRATED",
          "Result: the photo boxes were migrated into the category \"%s\".",
          {categoryTitle.TextOrEmpty()});
  std::string text = Text(true, outcome);
  AddTotals(text, categoryTitle.TextOrEmpty());
  return WriteNewReport(text);
}

QV_String MigrationReport::WriteNothingMigrated(const QV_String& why) const {
  std::string outcome;
  AddLine(outcome, texts_, "NOTHINGMIGRATED", "Result: nothing was migrated.");
  AddLine(outcome, texts_, "WHY", "Why:\n%s", {why.TextOrEmpty()});
  return WriteNewReport(Text(false, outcome));
}

void MigrationReport::ShowWhatWasLeft(const QV_String& reportPath) const {
  QV_String where = reportPath.IsAbsent()
                        ? MessageOr("ERR_REPORTNOTWRITTEN", "(the report could not be written)")
                        : reportPath;
  if (!account_) {
    // Nothing is known of what the photo boxes held beyond what came over: the user learns
    // that it could not be checked, rather than nothing.
    OfferReport(FormatTemplate(MessageOr("SUCCESS_ACCOUNTUNKNOWN",
                                         "Whether everything of the photo boxes came over could "
                                         "not be checked. The report:\n%s"),
                               where.TextOrEmpty()),
                reportPath);
    return;
  }
  if (PicturesLeft() == 0 && CommentsLeft() == 0) return;
  std::string pictures = GroupedNumber(PicturesLeft()), comments = GroupedNumber(CommentsLeft());
  QV_String pattern = MessageOr("SUCCESS_SHORTFALL",
                                "Pictures that did not come over: %s. Comments that did not "
                                "come over: %s.\nWhich, and why, is written in:\n%s");
  OfferReport(FormatTemplate(pattern, {pictures.c_str(), comments.c_str(), where.TextOrEmpty()}),
              reportPath);
}

// The message, and when the report was written the question whether to open it now: the user
// need not go and find it. A settings file without the question shows the message alone.
void MigrationReport::OfferReport(const QV_String& message, const QV_String& reportPath) {
  QV_String question = ReadSetting("MESSAGE", "OFFERREPORT");
  if (reportPath.IsAbsent() || question.IsAbsent()) return ShowPlain(message);
  QV_String text = message;
  text.Append("\n\n");
  text.Append(question);
  if (!AskYesNo(text)) return;
  if (platform::env().OpenDocument(reportPath.Text())) return;
  ShowWarning(FormatTemplate(
      MessageOr("ERR_REPORTNOTOPENED", "The report could not be opened. Open it in Notepad:\n%s"),
      reportPath.Text()));
}

// A run that migrated nothing says that and why, and no more: there is nothing of it to look for
// in the albums. One that migrated says first, in a few lines, whether anything did not come
// over and what to do then, and below that what came over of each photo box.
std::string MigrationReport::Text(bool migrated, const std::string& outcome) const {
  std::string text;
  AddLine(text, texts_, "TITLE", "Photo-box migration report");
  AddLine(text, texts_, "DATE", "Date: %s", {LocalTime("%Y-%m-%d %H:%M:%S").c_str()});
  text += outcome;
  if (!migrated) return text;
  if (!account_) {
    text += kLineEnd;
    AddLine(text, texts_, "NOACCOUNT", "What each photo box held is not known.");
    return text;
  }
  AddSummary(text);
  text += kLineEnd;
  size_t firstLine = 0;
  for (const run_account::Box& box : *account_) {
    AddBox(text, box, firstLine);
    firstLine += box.lines;
  }
  for (const std::string& box : leftOut_) {
    AddLine(text, texts_, "LEFTOUT", "Photo box left out, as it was migrated before: %s",
            {EscapeControls(box).c_str()});
  }
  if (!leftOut_.empty()) text += kLineEnd;
  return text;
}

void MigrationReport::AddSummary(std::string& text) const {
  if (PicturesLeft() == 0 && CommentsLeft() == 0) {
    AddLine(text, texts_, "SUMMARYALL", "Every picture and comment of the photo boxes came over.");
    return;
  }
  AddLine(text, texts_, "SUMMARYLEFT",
          "Not migrated: %s pictures and %s comments, each named below with the reason.",
          {GroupedNumber(PicturesLeft()).c_str(), GroupedNumber(CommentsLeft()).c_str()});
  AddLine(text, texts_, "NEXTSTEP",
          "What to do: a picture whose file is missing can be added in the album store by hand "
          "once found; a comment quoted below can be copied into its picture by hand.");
}

// A comment quoted whole, so that the user can copy it by hand: each of its lines on a line of
// the report, below the item it belongs to, its control characters shown escaped.
void MigrationReport::AddQuotedComment(std::string& text, const std::string& comment) const {
  text += kIndent;
  AddBoxLine(text, texts_, "QUOTEDCOMMENT", "Its comment:");
  size_t from = 0;
  while (from <= comment.size()) {
    size_t end = comment.find('\n', from);
    std::string line = comment.substr(from, end == std::string::npos ? end : end - from);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    text += std::string(kIndent) + kIndent + kIndent + EscapeControls(line) + kLineEnd;
    if (end == std::string::npos) break;
    from = end + 1;
  }
}

// The photo box's own folder, whose name holds a character the code page cannot spell, is named
// above by its real name as the path spells it; its album's title shows a question mark there,
// and the user is told which album that is.
void MigrationReport::AddRenamedAlbum(std::string& text, const std::string& boxPath) const {
  QV_String folder = StripTrailingChar(ParentPath(boxPath.c_str()).Text(), '\\');
  std::string name(folder.TextOrEmpty() + ParentPath(folder.TextOrEmpty()).Length());
  if (!platform::HoldsPathEscape(name)) return;
  std::string title = platform::TitleOfName(name);
  AddBoxLine(text, texts_, "ALBUMRENAMED",
             "Its album is titled %s: Albrix 2 cannot show every character of the folder's name",
             {EscapeControls(title).c_str()});
}

void MigrationReport::AddBox(std::string& text, const run_account::Box& box,
                             size_t firstLine) const {
  // Only a run that read every photo box migrates: each box here was extracted.
  AddLine(text, texts_, "PHOTOBOX", "Photo box: %s", {EscapeControls(box.path).c_str()});
  AddRenamedAlbum(text, box.path);
  // A record name is the picture's path after the photo box's folder.
  size_t folderLength = box.path.find_last_of('\\') + 1;
  int pictures = 0, comments = 0;
  std::vector<std::pair<std::string, const PictureFate*>> givenWay;
  for (size_t i = firstLine; i < firstLine + box.lines && i < linePictures_.size(); ++i) {
    ++pictures;
    auto fate = fates_.find(linePictures_[i]);
    if (fate == fates_.end() || !fate->second.comment) continue;
    if (fate->second.commentGivenWay) {
      givenWay.emplace_back(
          linePictures_[i].substr(std::min(folderLength, linePictures_[i].size())), &fate->second);
    } else {
      ++comments;
    }
  }
  AddBoxLine(text, texts_, "ARRIVED", "Migrated: %s pictures, %s comments",
             {GroupedNumber(pictures).c_str(), GroupedNumber(comments).c_str()});
  for (const run_account::LeftRecord& record : box.left) {
    AddBoxLine(
        text, texts_, "PICTURELEFT", "Picture not migrated: %s (%s)",
        {EscapeControls(record.name).c_str(),
         texts_.Get(LeftReasonKey(record.reason), LeftReasonFallback(record.reason)).Text()});
    if (!record.comment.empty()) AddQuotedComment(text, record.comment);
  }
  for (const auto& [name, fate] : givenWay) {
    AddBoxLine(
        text, texts_, "COMMENTLEFT", "Comment not migrated: %s (%s)",
        {EscapeControls(name).c_str(),
         texts_.Get("REASON_COMMENTSHARESFILE", "comment shares its file with another picture's")
             .Text()});
    AddQuotedComment(text, fate->givenWayText);
  }
  text += kLineEnd;
}

void MigrationReport::AddTotals(std::string& text, const std::string& categoryTitle) const {
  AddLine(text, texts_, "TOTALS", "In all: %s albums, %s pictures, %s comments, %s",
          {GroupedNumber(albums_).c_str(), GroupedNumber(pictures_).c_str(),
           GroupedNumber(comments_).c_str(), SizeInUnits(bytes_).c_str()});
  AddLine(text, texts_, "CATEGORY", "New category: %s", {categoryTitle.c_str()});
}

}  // namespace QV
