/*
 * Words the place and reason of a failed conversion from the settings. The reason selects a
 * settings key, and the text found there fills the template together with the place.
 */
#include "converter/failure_detail.h"

#include "runtime/messages.h"
#include "runtime/settings.h"

namespace QV {
namespace {

const char* ReasonKey(platform::FailureReason reason) {
  switch (reason) {
    case platform::FailureReason::kMissing:
      return "REASON_MISSING";
    case platform::FailureReason::kDiskFull:
      return "REASON_DISKFULL";
    case platform::FailureReason::kAccessDenied:
      return "REASON_ACCESSDENIED";
    case platform::FailureReason::kInUse:
      return "REASON_INUSE";
    case platform::FailureReason::kUnreadable:
      return "REASON_UNREADABLE";
    case platform::FailureReason::kPathTooLong:
      return "REASON_PATHTOOLONG";
    case platform::FailureReason::kOther:
      break;
  }
  // kOther and a value outside the enumeration both end here, so the key is never null.
  return "REASON_OTHER";
}

}  // namespace

QV_String FailureDetail(const QV_String& at, platform::FailureReason reason) {
  QV_String pattern = ReadSetting("MESSAGE", "ERR_MAINCOPYAT");
  if (at.IsAbsent() || at.Length() == 0 || pattern.IsAbsent()) return QV_String();
  QV_String why = ReadSetting("MESSAGE", ReasonKey(reason));
  // Without the reason's own text the general one serves; without that too, the reason stays
  // empty.
  if (why.IsAbsent()) why = ReadSetting("MESSAGE", "REASON_OTHER");
  return FormatTemplate(pattern, {at.Text(), why.TextOrEmpty()});
}

}  // namespace QV
