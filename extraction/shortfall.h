// Why an item of the photo boxes is not in the destination as it was there. Every account of a
// migration (dctool verify, and whatever else tells a user what came over) names an item that
// did not arrive with one of these, so that two accounts of one migration can be held to each
// other item by item.
#ifndef EXTRACTION_SHORTFALL_H_
#define EXTRACTION_SHORTFALL_H_

namespace extraction {

enum class Shortfall {
  // A record that names no picture to carry: nothing of the user's is lost.
  kPictureFileMissing,  // no picture file at the name (missing, a folder, offline, unreadable)
  kNameRefused,         // the name leads out of the photo box's folder or is no file name
  // Losses: a picture that exists, or its comment, is not in the destination byte for byte.
  kPictureNotCopied,
  kCopyDiffers,
  kCopyUnreadable,
  kCommentMissing,
  kCommentDiffers,
  kCommentFileDamaged,
  // The destination keeps one comment file per picture name without its extension, so of two
  // pictures such as IMG_0001.JPG and IMG_0001.CR2 in one album only one comment survives.
  kCommentSharesFile,
  // One picture file keeps one comment: of the records that name it with different comments,
  // only the last one's arrives.
  kAnotherRecordsComment,
};

bool IsLoss(Shortfall shortfall);
// The reason in a few words, for a line of an account: "comment missing".
const char* ShortfallText(Shortfall shortfall);

}  // namespace extraction

#endif  // EXTRACTION_SHORTFALL_H_
