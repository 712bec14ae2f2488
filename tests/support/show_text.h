// A QV_String as a test compares and prints it: its text, or "<absent>" for a string that was
// never set, so that an absent string and an empty one tell apart in a failure message.
#ifndef TESTS_SUPPORT_SHOW_TEXT_H_
#define TESTS_SUPPORT_SHOW_TEXT_H_

#include <string>

#include "runtime/qv_string.h"

namespace testing_support {

inline std::string Show(const QV::QV_String& s) { return s.IsAbsent() ? "<absent>" : s.Text(); }

}  // namespace testing_support

#endif  // TESTS_SUPPORT_SHOW_TEXT_H_
