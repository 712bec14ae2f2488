/*
 * Sorts a failed copy into picture, source drive or destination trouble by elimination: a full
 * disk is settled first, then the source is probed, and what remains falls to the destination.
 */
#include "albumstore/copy_failure.h"

#include <memory>

#include "runtime/text_functions.h"

namespace QV {
namespace {

using platform::FailureReason;

// "E:\" or "\\server\share\": where the picture's drive begins.
std::string RootOf(const std::string& path) {
  return std::string(DriveOf(path.c_str()).TextOrEmpty()) + "\\";
}

}  // namespace

CopyFailure ExamineCopyFailure(const std::string& from, const std::string& to,
                               FailureReason copyReason) {
  // Only a volume that is written to fills up.
  if (copyReason == FailureReason::kDiskFull) return {CopySide::kDestination, copyReason, to};
  platform::Env& env = platform::env();
  std::unique_ptr<platform::File> picture = env.OpenFile(from, platform::OpenMode::kRead);
  if (!picture) {
    // Taken before the root is probed, because that call may leave its own reason.
    FailureReason reason = env.LastFailureReason();
    std::string root = RootOf(from);
    if (!env.GetAttributes(root)) return {CopySide::kSourceGone, FailureReason::kMissing, root};
    // An open failing with kOther says nothing specific, so the copy's reason stands in.
    return {CopySide::kPicture, reason == FailureReason::kOther ? copyReason : reason, from};
  }
  // The picture opened, so only a read error still points to it.
  if (copyReason == FailureReason::kUnreadable) return {CopySide::kPicture, copyReason, from};
  return {CopySide::kDestination, copyReason, to};
}

}  // namespace QV
