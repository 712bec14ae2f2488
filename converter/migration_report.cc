#include "converter/migration_report.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <string_view>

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

const char* LeftReasonKey(run_account::LeftReason reason) {
  return reason == run_account::LeftReason::kNameRefused ? "REASON_NAMEREFUSED"
                                                         : "REASON_PICTUREMISSING";
}

const char* LeftReasonFallback(run_account::LeftReason reason) {
  return reason == run_account::LeftReason::kNameRefused ? "unsafe name refused"
                                                         : "picture file missing";
}

// Why a picture that was there when the photo boxes were read could not be copied, with what
// to do; the fallbacks begin with the words of dctool verify, which finds the picture missing
// or not copied.
struct ReasonText {
  const char* key;
  const char* fallback;
};

ReasonText NotCopiedReason(platform::FailureReason reason) {
  switch (reason) {
    case platform::FailureReason::kMissing:
      return {"REASON_PICTUREMISSING", "picture file missing"};
    case platform::FailureReason::kAccessDenied:
      return {"REASON_PICTURENOTALLOWED", "picture not copied: not allowed to read it"};
    case platform::FailureReason::kInUse:
      return {"REASON_PICTUREINUSE", "picture not copied: another program held it"};
    case platform::FailureReason::kUnreadable:
      return {"REASON_PICTUREDAMAGED", "picture not copied: the file or its disk is damaged"};
    case platform::FailureReason::kPathTooLong:
      return {"REASON_PICTUREPATHTOOLONG", "picture not copied: its path is too long"};
    case platform::FailureReason::kDiskFull:
    case platform::FailureReason::kOther:
      break;
  }
  return {"REASON_PICTURENOTCOPIED", "picture not copied"};
}

// What the lines of one photo box came to, each item by its record name (the picture's path after
// the photo box's folder). A picture that several lines name is counted, and named, once: with
// the line of its first record, and its comment with the line that gave it.
struct BoxItems {
  int pictures = 0, comments = 0;
  std::vector<std::pair<std::string, const MigrationAccount::PictureFate*>> notCopied, givenWay;
  std::vector<std::pair<std::string, const std::string*>> replaced;  // with the comment lost
};

BoxItems ItemsOf(const MigrationAccount& account, const run_account::Box& box, size_t firstLine) {
  BoxItems items;
  size_t folderLength = box.path.find_last_of('\\') + 1;
  const std::vector<std::string>& linePictures = account.LinePictures();
  for (size_t i = firstLine; i < firstLine + box.lines && i < linePictures.size(); ++i) {
    std::string name = linePictures[i].substr(std::min(folderLength, linePictures[i].size()));
    if (const std::string* comment = account.CommentReplacedAt(i)) {
      items.replaced.emplace_back(name, comment);
    }
    const MigrationAccount::PictureFate* fate = account.FateOf(linePictures[i]);
    if (fate == nullptr) continue;
    if (fate->firstLine == i) {
      if (fate->notCopied) {
        items.notCopied.emplace_back(name, fate);
      } else {
        ++items.pictures;
      }
    }
    if (fate->notCopied || !fate->comment || fate->commentLine != i) continue;
    if (fate->commentGivenWay) {
      items.givenWay.emplace_back(std::move(name), fate);
    } else {
      ++items.comments;
    }
  }
  return items;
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

// A run that migrated nothing says that and why, and no more: there is nothing of it to look for
// in the albums. One that migrated says first, in a few lines, whether anything did not come
// over and what to do then, and below that what came over of each photo box.
std::string MigrationReport::Text(bool migrated, const std::string& outcome) const {
  std::string text;
  AddLine(text, texts_, "TITLE", "Photo-box migration report");
  AddLine(text, texts_, "DATE", "Date: %s", {LocalTime("%Y-%m-%d %H:%M:%S").c_str()});
  text += outcome;
  if (!migrated) return text;
  if (!account_.Boxes()) {
    text += kLineEnd;
    AddLine(text, texts_, "NOACCOUNT", "What each photo box held is not known.");
    return text;
  }
  AddSummary(text);
  for (const std::string& folder : account_.UnreachableFolders()) {
    std::string path = StripTrailingChar(folder.c_str(), '\\').TextOrEmpty();
    AddLine(text, texts_, "UNREACHABLE",
            "Not reached, so nothing of its photo boxes was migrated: %s (drive %s)",
            {EscapeControls(path).c_str(), DriveOf(path.c_str()).TextOrEmpty()});
  }
  text += kLineEnd;
  size_t firstLine = 0;
  const std::vector<run_account::Box>& boxes = *account_.Boxes();
  for (size_t i = 0; i < boxes.size(); ++i) {
    AddBox(text, boxes[i], firstLine, account_.MigratedBefore(i));
    firstLine += boxes[i].lines;
  }
  return text;
}

void MigrationReport::AddSummary(std::string& text) const {
  if (account_.PicturesLeft() == 0 && account_.CommentsLeft() == 0) {
    AddLine(text, texts_, "SUMMARYALL", "Every picture and comment of the photo boxes came over.");
    return;
  }
  AddLine(text, texts_, "SUMMARYLEFT",
          "Not migrated: %s pictures and %s comments, each named below with the reason.",
          {GroupedNumber(account_.PicturesLeft()).c_str(),
           GroupedNumber(account_.CommentsLeft()).c_str()});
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

void MigrationReport::AddBox(std::string& text, const run_account::Box& box, size_t firstLine,
                             uint64_t migratedBefore) const {
  // Only a run that read every photo box migrates: each box here was extracted.
  AddLine(text, texts_, "PHOTOBOX", "Photo box: %s", {EscapeControls(box.path).c_str()});
  AddRenamedAlbum(text, box.path);
  BoxItems items = ItemsOf(account_, box, firstLine);
  AddBoxLine(text, texts_, "ARRIVED", "Migrated: %s pictures, %s comments",
             {GroupedNumber(items.pictures).c_str(), GroupedNumber(items.comments).c_str()});
  if (migratedBefore > 0) {
    AddBoxLine(text, texts_, "MIGRATEDBEFORE", "Left out, as migrated before: %s pictures",
               {GroupedNumber(migratedBefore).c_str()});
  }
  for (const run_account::LeftRecord& record : box.left) {
    AddBoxLine(
        text, texts_, "PICTURELEFT", "Picture not migrated: %s (%s)",
        {EscapeControls(record.name).c_str(),
         texts_.Get(LeftReasonKey(record.reason), LeftReasonFallback(record.reason)).Text()});
    if (!record.comment.empty()) AddQuotedComment(text, record.comment);
  }
  for (const auto& [name, fate] : items.notCopied) {
    ReasonText reason = NotCopiedReason(*fate->notCopied);
    AddBoxLine(text, texts_, "PICTURELEFT", "Picture not migrated: %s (%s)",
               {EscapeControls(name).c_str(), texts_.Get(reason.key, reason.fallback).Text()});
    const std::string& comment =
        fate->commentGivenWay ? fate->givenWayText : fate->notCopiedComment;
    if (!comment.empty()) AddQuotedComment(text, comment);
  }
  auto commentLeft = [&](const std::string& name, ReasonText reason, const std::string& comment) {
    AddBoxLine(text, texts_, "COMMENTLEFT", "Comment not migrated: %s (%s)",
               {EscapeControls(name).c_str(), texts_.Get(reason.key, reason.fallback).Text()});
    AddQuotedComment(text, comment);
  };
  for (const auto& [name, fate] : items.givenWay) {
    commentLeft(name,
                {"REASON_COMMENTSHARESFILE", "comment shares its file with another picture's"},
                fate->givenWayText);
  }
  for (const auto& [name, comment] : items.replaced) {
    commentLeft(name,
                {"REASON_ANOTHERRECORDSCOMMENT", "the picture carries another record's comment"},
                *comment);
  }
  text += kLineEnd;
}

void MigrationReport::AddTotals(std::string& text, const std::string& categoryTitle) const {
  AddLine(text, texts_, "TOTALS", "In all: %s albums, %s pictures, %s comments, %s",
          {GroupedNumber(account_.totals().albums).c_str(),
           GroupedNumber(account_.totals().pictures).c_str(),
           GroupedNumber(account_.totals().comments).c_str(),
           SizeInUnits(account_.totals().bytes).c_str()});
  AddLine(text, texts_, "CATEGORY", "New category: %s", {categoryTitle.c_str()});
}

}  // namespace QV
