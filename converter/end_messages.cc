#include "converter/end_messages.h"

#include <string>
#include <utility>

#include "platform/env.h"
#include "runtime/messages.h"
#include "runtime/quantities.h"
#include "runtime/settings.h"
#include "runtime/text_functions.h"

namespace QV {
namespace {

// A message of section "MESSAGE", or the fallback where the settings file has none.
QV_String MessageOr(const char* key, const char* fallback) {
  QV_String text = ReadSetting("MESSAGE", key);
  return text.IsAbsent() ? QV_String(fallback) : text;
}

// The message, and when the report was written the question whether to open it now. A settings
// file without the question shows the message alone.
void OfferReport(const QV_String& message, const QV_String& reportPath) {
  QV_String question = ReadSetting("MESSAGE", "OFFERREPORT");
  if (reportPath.IsAbsent() || question.IsAbsent()) return ShowPlain(message);
  QV_String text = message;
  text.Append("\n\n");
  text.Append(question);
  if (!AskQuestion(text)) return;
  if (platform::env().OpenDocument(reportPath.Text())) return;
  ShowWarning(FormatTemplate(
      MessageOr("ERR_REPORTNOTOPENED", "The report could not be opened. Open it in Notepad:\n%s"),
      reportPath.Text()));
}

// The shortfall a line a kind, each kind only when it is there; absent with a settings file of
// an earlier version, which has one message for all.
QV_String ShortfallLines(const MigrationAccount& account, const QV_String& where) {
  QV_String head = ReadSetting("MESSAGE", "SHORTFALL_HEAD");
  if (head.IsAbsent()) return QV_String();
  std::string text = head.Text();
  int notOnDisk = account.PicturesNotOnDisk();
  int notCopied = account.PicturesLeft() - notOnDisk;
  const std::pair<const char*, int> parts[] = {{"SHORTFALL_NOTONDISK", notOnDisk},
                                               {"SHORTFALL_NOTCOPIED", notCopied},
                                               {"SHORTFALL_COMMENTS", account.CommentsLeft()}};
  for (const auto& [key, count] : parts) {
    if (count == 0) continue;
    text += "\n";
    text += FormatTemplate(ReadSetting("MESSAGE", key), GroupedNumber(count).c_str()).TextOrEmpty();
  }
  text += "\n";
  text +=
      FormatTemplate(ReadSetting("MESSAGE", "SHORTFALL_WHERE"), where.TextOrEmpty()).TextOrEmpty();
  return QV_String(text.c_str());
}

}  // namespace

QV_String WhatCameOver(const MigrationAccount& account) {
  QV_String pattern = ReadSetting("MESSAGE", "SUCCESS_WHATCAMEOVER");
  if (pattern.IsAbsent()) return QV_String();
  const MigrationAccount::Totals& totals = account.totals();
  std::string pictures = GroupedNumber(totals.pictures), comments = GroupedNumber(totals.comments);
  std::string size = SizeInUnits(totals.bytes);
  return FormatTemplate(pattern, {pictures.c_str(), comments.c_str(), size.c_str()});
}

void ShowWhatWasLeft(const MigrationAccount& account, const QV_String& reportPath) {
  QV_String where = reportPath.IsAbsent()
                        ? MessageOr("ERR_REPORTNOTWRITTEN", "(the report could not be written)")
                        : reportPath;
  if (!account.Boxes()) {
    // Nothing is known of what the photo boxes held beyond what came over: the user learns
    // that it could not be checked, rather than nothing.
    OfferReport(FormatTemplate(MessageOr("SUCCESS_ACCOUNTUNKNOWN",
                                         "Whether everything of the photo boxes came over could "
                                         "not be checked. The report:\n%s"),
                               where.TextOrEmpty()),
                reportPath);
    return;
  }
  if (account.PicturesLeft() == 0 && account.CommentsLeft() == 0) return;
  QV_String lines = ShortfallLines(account, where);
  if (!lines.IsAbsent()) return OfferReport(lines, reportPath);
  std::string pictures = GroupedNumber(account.PicturesLeft());
  std::string comments = GroupedNumber(account.CommentsLeft());
  QV_String pattern = MessageOr("SUCCESS_SHORTFALL",
                                "Pictures that did not come over: %s. Comments that did not "
                                "come over: %s.\nWhich, and why, is written in:\n%s");
  OfferReport(FormatTemplate(pattern, {pictures.c_str(), comments.c_str(), where.TextOrEmpty()}),
              reportPath);
}

}  // namespace QV
