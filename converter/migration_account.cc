/*
 * Keeps the figures of a run as its stages report them. The constructor takes the extraction's
 * boxes, LeaveOut drops marked lines and lowers the boxes' line counts, SetConversion counts the
 * album table and ties list lines to its pictures, and SetNotCopied takes off what failed to copy.
 * The calls need that order, since the later ones build on figures set before them. The counting
 * methods add these tallies to the boxes' left records.
 */
#include "converter/migration_account.h"

#include <algorithm>
#include <utility>

#include "albumstore/comment_sharing.h"
#include "include/list_file.h"

namespace QV {
namespace {

bool HasComment(const PictureEntry& picture) {
  return !picture.comment.IsAbsent() && picture.comment.Length() > 0;
}

}  // namespace

MigrationAccount::MigrationAccount(std::optional<run_account::Account> extraction) {
  // boxes_ stays without a value, which callers tell apart from an account with no boxes.
  if (!extraction) return;
  boxes_ = std::move(extraction->boxes);
  unreachable_ = std::move(extraction->unreachableFolders);
}

QV_String MigrationAccount::UnreadablePhotoBox() const {
  if (boxes_) {
    for (const run_account::Box& box : *boxes_) {
      if (box.state == run_account::BoxState::kUnreadable) return QV_String(box.path.c_str());
    }
  }
  return QV_String();
}

std::optional<uint64_t> MigrationAccount::PhotoBoxCount() const {
  if (!boxes_) return std::nullopt;
  return boxes_->size();
}

// With boxes of 3 and 2 lines and marks 1,0,1,0,0, migratedBefore_ becomes {2, 0} and the boxes
// keep 1 and 2 lines. Those counts fit only the text returned here, not the one passed in.
std::string MigrationAccount::LeaveOut(const std::vector<bool>& lines, std::string_view listText) {
  std::string kept;
  list_file::LineReader reader(listText);
  size_t index = 0;
  // The marked lines of the next `count` lines go; answers how many went.
  auto take = [&](size_t count) {
    uint64_t out = 0;
    std::string_view line;
    for (size_t i = 0; i < count; ++i, ++index) {
      size_t from = reader.Offset();
      if (!reader.Next(line)) break;
      if (index < lines.size() && lines[index]) {
        ++out;
      } else {
        // Copied by offsets, so a kept line stays byte for byte, with whatever separates it from
        // the next.
        kept.append(listText.substr(from, reader.Offset() - from));
      }
    }
    return out;
  };
  if (boxes_) {
    // A box's lines are consecutive in the list file, in the account's order.
    migratedBefore_.assign(boxes_->size(), 0);
    for (size_t box = 0; box < boxes_->size(); ++box) {
      migratedBefore_[box] = take((*boxes_)[box].lines);
      (*boxes_)[box].lines -= migratedBefore_[box];
    }
  }
  // Handles marked lines beyond the boxes' own, or all of them without an account. The count is
  // only an upper bound: the reader stops at the end of the text.
  take(lines.size());
  kept.append(listText.substr(reader.Offset()));
  return kept;
}

uint64_t MigrationAccount::MigratedBefore() const {
  uint64_t total = 0;
  for (uint64_t count : migratedBefore_) total += count;
  return total;
}

void MigrationAccount::SetConversion(std::string_view listText, const AlbumTable& table,
                                     uint64_t pictureBytes) {
  totals_.albums = table.Count();
  totals_.bytes = pictureBytes;
  // Each picture of the table by its key, while its lines are matched to it.
  std::unordered_map<std::string, const PictureEntry*> pictures;
  for (const AlbumEntry& album : table) {
    totals_.pictures += album.pictures.Count();
    for (const PictureEntry& picture : album.pictures) {
      totals_.comments += HasComment(picture);
      pictures.emplace(PictureKey(picture.sourcePath.TextOrEmpty()), &picture);
    }
  }
  list_file::LineReader lines(listText);
  for (std::string_view line; lines.Next(line);) {
    list_file::Line listed;
    bool named = list_file::Parse(line, listed) == list_file::LineKind::kPicture;
    // Lines that name no picture get an empty entry, so that an index here is also the line's
    // number.
    linePictures_.push_back(named ? listed.picturePath : std::string());
    auto picture = named ? pictures.find(PictureKey(listed.picturePath)) : pictures.end();
    if (picture == pictures.end()) continue;
    TakeLine(linePictures_.size() - 1, picture->first, *picture->second, std::move(listed.comment));
  }
  // Must follow the loop over the lines: an entry made here first would keep TakeLine from setting
  // firstLine and comment.
  for (const AlbumEntry& album : table) {
    for (int32_t i : CommentsGivenWay(album)) {
      PictureFate& fate = fates_[PictureKey(album.pictures[i].sourcePath.TextOrEmpty())];
      fate.commentGivenWay = true;
      fate.givenWayText = album.pictures[i].comment.TextOrEmpty();
      ++commentsGivenWay_;
    }
  }
  totals_.comments -= commentsGivenWay_;
}

void MigrationAccount::TakeLine(size_t line, const std::string& key, const PictureEntry& picture,
                                std::optional<std::string> comment) {
  auto [fate, first] = fates_.try_emplace(key);
  if (first) {
    fate->second.firstLine = line;
    fate->second.comment = HasComment(picture);
  }
  if (!comment || comment->empty()) return;
  // Lines with comments A, B, B for a picture that carries A: the first sets commentLine, the
  // second is recorded as replaced, the third adds nothing.
  if (*comment == std::string_view(picture.comment.TextOrEmpty(), picture.comment.Length())) {
    fate->second.commentLine = line;
  } else {
    auto [text, added] = replacedTexts_[key].insert(std::move(*comment));
    // The pointer stays good as more texts arrive, since an unordered_set does not move its
    // elements when it grows.
    if (added) replacedComments_.emplace(line, &*text);
  }
}

void MigrationAccount::SetNotCopied(const std::vector<NotCopiedPicture>& pictures,
                                    const AlbumTable& table) {
  if (pictures.empty()) return;
  std::unordered_map<std::string, const NotCopiedPicture*> byPath;
  // Keyed by the path as spelled, not by PictureKey, so the failure's source must match the
  // table's sourcePath exactly.
  for (const NotCopiedPicture& picture : pictures) byPath[picture.source.TextOrEmpty()] = &picture;
  for (const AlbumEntry& album : table) {
    for (const PictureEntry& entry : album.pictures) {
      auto found = byPath.find(entry.sourcePath.TextOrEmpty());
      if (found == byPath.end()) continue;
      PictureFate& fate = fates_[PictureKey(found->first)];
      // The bytes go once per key, which is why this test comes before notCopied is set; the
      // minimum keeps the unsigned total from wrapping below zero.
      if (!fate.notCopied) totals_.bytes -= std::min(totals_.bytes, found->second->bytes);
      fate.notCopied = found->second->reason;
      --totals_.pictures;
      ++picturesNotCopied_;
      picturesGoneWhenCopied_ += found->second->reason == platform::FailureReason::kMissing;
      // A comment that had given way to another is counted as left already.
      if (fate.comment && !fate.commentGivenWay) {
        fate.notCopiedComment = entry.comment.TextOrEmpty();
        --totals_.comments;
        ++commentsNotCopied_;
      }
    }
  }
}

int MigrationAccount::PicturesLeft() const {
  int left = picturesNotCopied_;
  if (boxes_) {
    for (const run_account::Box& box : *boxes_) left += static_cast<int>(box.left.size());
  }
  return left;
}

// Counts a subset of what PicturesLeft adds up, so subtracting it from that sum cannot go
// negative.
int MigrationAccount::PicturesNotOnDisk() const {
  int gone = picturesGoneWhenCopied_;
  if (boxes_) {
    for (const run_account::Box& box : *boxes_) {
      for (const run_account::LeftRecord& record : box.left) {
        gone += record.reason == run_account::LeftReason::kPictureFileMissing;
      }
    }
  }
  return gone;
}

int MigrationAccount::CommentsLeft() const {
  // The three tallies do not overlap: SetNotCopied passes over comments that gave way, and
  // replaced ones belong to lines whose text the picture does not carry.
  int left = commentsGivenWay_ + commentsNotCopied_ + static_cast<int>(replacedComments_.size());
  if (boxes_) {
    for (const run_account::Box& box : *boxes_) {
      for (const run_account::LeftRecord& record : box.left) left += !record.comment.empty();
    }
  }
  return left;
}

const MigrationAccount::PictureFate* MigrationAccount::FateOf(
    const std::string& picturePath) const {
  auto found = fates_.find(PictureKey(picturePath));
  return found == fates_.end() ? nullptr : &found->second;
}

const std::string* MigrationAccount::CommentReplacedAt(size_t line) const {
  auto found = replacedComments_.find(line);
  return found == replacedComments_.end() ? nullptr : found->second;
}

}  // namespace QV
