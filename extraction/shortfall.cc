/*
 * Splits the reasons into losses and harmless ones, and gives each its wording for an account.
 */
#include "extraction/shortfall.h"

namespace extraction {

// Only the two harmless reasons are named, so a reason added to the enum counts as a loss until it
// is excluded here.
bool IsLoss(Shortfall shortfall) {
  return shortfall != Shortfall::kPictureFileMissing && shortfall != Shortfall::kNameRefused;
}

const char* ShortfallText(Shortfall shortfall) {
  switch (shortfall) {
    case Shortfall::kPictureFileMissing:
      return "picture file missing";
    case Shortfall::kNameRefused:
      return "unsafe name refused";
    case Shortfall::kPictureNotCopied:
      return "picture not copied";
    case Shortfall::kCopyDiffers:
      return "copy differs from the picture";
    case Shortfall::kCopyUnreadable:
      return "copy cannot be read";
    case Shortfall::kCommentMissing:
      return "comment missing";
    case Shortfall::kCommentDiffers:
      return "comment differs";
    case Shortfall::kCommentFileDamaged:
      return "comment file damaged";
    case Shortfall::kCommentSharesFile:
      return "comment shares its file with another picture's";
    case Shortfall::kAnotherRecordsComment:
      return "the picture carries another record's comment";
  }
  // Reached only by a value without a case above; with no default label, compilers can warn when a
  // new reason lacks its text.
  return "unknown";
}

}  // namespace extraction
