#include "runtime/quantities.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "runtime/messages.h"
#include "runtime/settings.h"

namespace QV {
namespace {

constexpr double kSecondsShownUpTo = 90;
constexpr double kSecondsRoundedTo = 5;

// The decimals a size is shown with: as many as keep two digits, none from 10 on.
int DecimalsFor(double value) {
  if (value < 0.995) return 2;
  if (value < 9.95) return 1;
  return 0;
}

// The value as it reads with its decimals: 999.6 reads "1000", which is past the unit.
double Shown(double value) {
  double scale = std::pow(10.0, DecimalsFor(value));
  return std::round(value * scale) / scale;
}

}  // namespace

DurationWords DurationWords::FromSettings() {
  return {ReadSetting("DIALOG", "DURATION_SECONDS"), ReadSetting("DIALOG", "DURATION_MINUTES"),
          ReadSetting("DIALOG", "DURATION_HOURS"), ReadSetting("DIALOG", "DURATION_FEWSECONDS")};
}

std::string GroupedNumber(uint64_t value) {
  std::string digits = std::to_string(value), grouped;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
    grouped += digits[i];
  }
  return grouped;
}

std::string SizeInUnits(uint64_t bytes) {
  const char* units[] = {"KB", "MB", "GB", "TB"};
  double value = static_cast<double>(bytes) / 1024;
  int unit = 0;
  while (Shown(value) >= 1000 && unit < 3) {
    value /= 1024;
    ++unit;
  }
  // Below one kilobyte is no size anyone reads in two decimals: a few bytes are "0.0 KB".
  int decimals = unit == 0 ? std::min(DecimalsFor(value), 1) : DecimalsFor(value);
  char text[32];
  std::snprintf(text, sizeof text, "%.*f %s", decimals, value, units[unit]);
  return text;
}

QV_String DurationText(double seconds, const DurationWords& words) {
  if (!(seconds > 0)) seconds = 0;  // also a NaN
  if (seconds < kSecondsRoundedTo && !words.fewSeconds.IsAbsent()) return words.fewSeconds;
  if (seconds < kSecondsShownUpTo) {
    double shown = std::ceil(seconds / kSecondsRoundedTo) * kSecondsRoundedTo;
    if (shown < kSecondsRoundedTo) shown = kSecondsRoundedTo;
    std::string number = std::to_string(static_cast<int>(shown));
    return FormatTemplate(words.seconds, number.c_str());
  }
  uint64_t minutes = static_cast<uint64_t>(std::ceil(seconds / 60));
  if (minutes < 60) {
    std::string number = std::to_string(minutes);
    return FormatTemplate(words.minutes, number.c_str());
  }
  std::string hours = GroupedNumber(minutes / 60), rest = std::to_string(minutes % 60);
  return FormatTemplate(words.hours, {hours.c_str(), rest.c_str()});
}

}  // namespace QV
