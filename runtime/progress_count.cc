/*
 * Builds the progress window's message line from templates read beforehand. The size and the time
 * left are first gathered into one text, because the count template takes them together as its
 * third argument; either is left out when its template is absent.
 */
#include "runtime/progress_count.h"

#include <string>

#include "runtime/messages.h"
#include "runtime/settings.h"

namespace QV {

ProgressCountTexts ProgressCountTexts::FromSettings() {
  return {ReadSetting("DIALOG", "MAINCOPY_PROGRESSMESSAGE"),
          ReadSetting("DIALOG", "MAINCOPY_PROGRESSCOUNT"),
          ReadSetting("DIALOG", "MAINCOPY_PROGRESSSIZE"),
          ReadSetting("DIALOG", "MAINCOPY_PROGRESSREMAINING"), DurationWords::FromSettings()};
}

QV_String ProgressCountLine(const ProgressCountTexts& texts, const ProgressCount& count,
                            std::optional<double> secondsLeft) {
  if (texts.count.IsAbsent()) return QV_String();
  QV_String rest("");
  if (!texts.size.IsAbsent()) {
    std::string done = SizeInUnits(count.bytes), all = SizeInUnits(count.allBytes);
    rest = FormatTemplate(texts.size, {done.c_str(), all.c_str()});
  }
  if (secondsLeft && !texts.remaining.IsAbsent()) {
    QV_String duration = DurationText(*secondsLeft, texts.durations);
    // Without a duration the whole phrase is dropped, not shown with a gap.
    if (!duration.IsAbsent()) rest.Append(FormatTemplate(texts.remaining, duration.Text()));
  }
  std::string doneText = GroupedNumber(count.pictures), allText = GroupedNumber(count.allPictures);
  QV_String line;
  if (!texts.intro.IsAbsent()) {
    line = texts.intro;
    line.Append("\n");
  }
  // With no intro, line is still absent here, and the append turns it into a text.
  line.Append(FormatTemplate(texts.count, {doneText.c_str(), allText.c_str(), rest.Text()}));
  return line;
}

}  // namespace QV
