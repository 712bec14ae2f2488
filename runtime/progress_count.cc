#include "runtime/progress_count.h"

#include <string>

#include "runtime/messages.h"
#include "runtime/settings.h"

namespace QV {

ProgressCountTexts ProgressCountTexts::FromSettings() {
  return {ReadSetting("DIALOG", "MAINCOPY_PROGRESSMESSAGE"),
          ReadSetting("DIALOG", "MAINCOPY_PROGRESSCOUNT"),
          ReadSetting("DIALOG", "MAINCOPY_PROGRESSREMAINING"), DurationWords::FromSettings()};
}

QV_String ProgressCountLine(const ProgressCountTexts& texts, uint64_t done, uint64_t all,
                            std::optional<double> secondsLeft) {
  if (texts.count.IsAbsent()) return QV_String();
  QV_String left("");
  if (secondsLeft && !texts.remaining.IsAbsent()) {
    QV_String duration = DurationText(*secondsLeft, texts.durations);
    if (!duration.IsAbsent()) left = FormatTemplate(texts.remaining, duration.Text());
  }
  std::string doneText = GroupedNumber(done), allText = GroupedNumber(all);
  QV_String line;
  if (!texts.intro.IsAbsent()) {
    line = texts.intro;
    line.Append("\n");
  }
  line.Append(FormatTemplate(texts.count, {doneText.c_str(), allText.c_str(), left.Text()}));
  return line;
}

}  // namespace QV
