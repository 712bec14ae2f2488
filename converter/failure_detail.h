// What follows the message of a conversion that failed: the picture, folder or file it failed
// on and the system's reason in the user's words, so that the user knows what to look at
// (free some disk space, close the program that holds the picture, ...).
#ifndef CONVERTER_FAILURE_DETAIL_H_
#define CONVERTER_FAILURE_DETAIL_H_

#include "platform/env.h"
#include "runtime/qv_string.h"

namespace QV {

// From the template "ERR_MAINCOPYAT" of section "MESSAGE" (the place, then the reason) and the
// reason's own key ("REASON_DISKFULL", ...; "REASON_OTHER" for any other). Absent when no
// place is known or the settings have no template for it: the message then stands alone.
QV_String FailureDetail(const QV_String& at, platform::FailureReason reason);

}  // namespace QV

#endif  // CONVERTER_FAILURE_DETAIL_H_
