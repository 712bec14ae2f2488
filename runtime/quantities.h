// Amounts as the user reads them in messages, the progress window and the report: counts with
// their thousands grouped, sizes in KB, MB or GB, and durations in seconds, minutes or hours.
#ifndef RUNTIME_QUANTITIES_H_
#define RUNTIME_QUANTITIES_H_

#include <cstdint>
#include <string>

#include "runtime/qv_string.h"

namespace QV {

// "1,234,567".
std::string GroupedNumber(uint64_t value);
// "1.5 GB", "820 MB", "12 KB", "0.98 MB": a unit of 1,024 of the one below, and never more
// than three digits of one; from 1,000 of a unit on, the next one is used ("0.98 MB", not
// "1000 KB" or "1024 KB"), two decimals below 1, one below 10.
std::string SizeInUnits(uint64_t bytes);
// The words of a duration, from section "DIALOG" of the settings: templates for seconds, for
// minutes, and for hours and minutes ("約 %s 時間 %s 分"), and the words for a few seconds.
struct DurationWords {
  QV_String seconds;
  QV_String minutes;
  QV_String hours;
  QV_String fewSeconds;  // "数秒"

  static DurationWords FromSettings();
};
// "約 3 分" and the like: rounded up, so that a run never takes longer than it said by the
// rounding alone, to 5 seconds under a minute and a half, to whole minutes under an hour. Under
// 5 seconds, "a few seconds": a figure there would say more than any estimate knows, and "約 5
// 秒" with half a second to go reads as a wrong one (without those words, 5 seconds it is).
// Absent when the words have no template for it.
QV_String DurationText(double seconds, const DurationWords& words);

}  // namespace QV

#endif  // RUNTIME_QUANTITIES_H_
