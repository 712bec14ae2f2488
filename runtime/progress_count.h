// The progress window's message line while the albums are made: what the run does, then the
// pictures copied of all, their bytes copied of all (which move within a large picture), and,
// once it can be told, the time left:
//   アルバムを作成しています...
//   写真 1,234 / 5,000 枚（1.2 GB / 6.0 GB）残り 約 3 分
#ifndef RUNTIME_PROGRESS_COUNT_H_
#define RUNTIME_PROGRESS_COUNT_H_

#include <cstdint>
#include <optional>

#include "runtime/quantities.h"
#include "runtime/qv_string.h"

namespace QV {

// Read from the settings once, by whoever starts the run, so that the worker reads none.
struct ProgressCountTexts {
  QV_String intro;      // the first line, as the window opens with it
  QV_String count;      // "写真 %s / %s 枚%s": done, all, then the size and the time left
  QV_String size;       // "（%s / %s）": the bytes copied, all the pictures' bytes
  QV_String remaining;  // "残り %s", with the duration
  DurationWords durations;

  static ProgressCountTexts FromSettings();
};

// How far the copies have come.
struct ProgressCount {
  uint64_t pictures = 0;
  uint64_t allPictures = 0;
  uint64_t bytes = 0;
  uint64_t allBytes = 0;
};

// Absent when the texts have no count: a settings file of an earlier version keeps the line
// the window opened with.
QV_String ProgressCountLine(const ProgressCountTexts& texts, const ProgressCount& count,
                            std::optional<double> secondsLeft);

}  // namespace QV

#endif  // RUNTIME_PROGRESS_COUNT_H_
