// Whose trouble a failed copy of a picture is. A picture that cannot be read (gone since the
// photo boxes were read, not allowed, held by another program, damaged) costs only itself; a
// source whose drive went away as a whole, or a destination that cannot take the copy (full,
// gone, not allowed), ends the run, since every later picture would fail alike.
#ifndef ALBUMSTORE_COPY_FAILURE_H_
#define ALBUMSTORE_COPY_FAILURE_H_

#include <cstdint>
#include <string>

#include "platform/env.h"
#include "runtime/qv_string.h"

namespace QV {

enum class CopySide {
  kPicture,      // the picture's own: it is left out and the run goes on
  kSourceGone,   // the drive or share of the picture is gone as a whole
  kDestination,  // the destination's: the run is rolled back
};

struct CopyFailure {
  CopySide side = CopySide::kDestination;
  platform::FailureReason reason = platform::FailureReason::kOther;
  std::string at;  // the picture, the source's drive ("E:\") or the copy, as the side says
};

// A picture a run left out, and why.
struct NotCopiedPicture {
  QV_String source;
  platform::FailureReason reason = platform::FailureReason::kOther;
  uint64_t bytes = 0;  // its length, when the system could tell it
};

// Looks at the picture and its drive right after the copy from -> to failed with copyReason:
// the picture is opened to read, as the copy opens it, and its failure tells what the picture's
// trouble is. A picture that opens but was not read whole (a read error of the disk) is its own
// trouble too; otherwise the copy's side failed.
CopyFailure ExamineCopyFailure(const std::string& from, const std::string& to,
                               platform::FailureReason copyReason);

}  // namespace QV

#endif  // ALBUMSTORE_COPY_FAILURE_H_
