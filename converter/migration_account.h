// The account of one run: what the extraction says of each confirmed photo box (the list lines
// it gave, and each record that gave none with the reason), the photo boxes the run leaves out as
// migrated before, and what became of each listed picture in the album conversion. The report is
// written from it, and the messages at the end count from it.
#ifndef CONVERTER_MIGRATION_ACCOUNT_H_
#define CONVERTER_MIGRATION_ACCOUNT_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "albumstore/album_table.h"
#include "albumstore/copy_failure.h"
#include "converter/album_table_builder.h"
#include "include/run_account.h"
#include "runtime/qv_string.h"

namespace QV {

class MigrationAccount {
 public:
  // What became of one picture of the album table.
  struct PictureFate {
    bool comment = false;          // it has a comment to carry
    bool commentGivenWay = false;  // the album store cannot keep that comment
    std::string givenWayText;      // which, then, to quote
    // Why the picture could not be read when it was to be copied; none when it was copied.
    std::optional<platform::FailureReason> notCopied;
    std::string notCopiedComment;  // its comment, lost with it, to quote
    // The list line the picture is counted with, the first that names it; and the one whose
    // comment it carries, when it has one.
    size_t firstLine = 0;
    size_t commentLine = 0;
  };
  // What the album conversion is given, in all.
  struct Totals {
    int32_t albums = 0, pictures = 0, comments = 0;  // comments the album store keeps
    uint64_t bytes = 0;
  };

  // The extraction's account of the run; without one only the totals are known.
  explicit MigrationAccount(std::optional<run_account::Account> extraction);

  // The photo box that could not be opened; absent when the account names none.
  QV_String UnreadablePhotoBox() const;
  // The number of confirmed photo boxes; none without the extraction's account.
  std::optional<uint64_t> PhotoBoxCount() const;
  // Leaves out of the run the list lines marked (one mark per line, in order: pictures migrated
  // before), which the account then counts per photo box; answers the list file's text without
  // them.
  std::string LeaveOut(const std::vector<bool>& lines, std::string_view listText);

  // What the album conversion is given: the list file's text, the album table made of it and
  // the pictures' bytes.
  void SetConversion(std::string_view listText, const AlbumTable& table, uint64_t pictureBytes);

  // The pictures of the table the album conversion could not read, which it left out.
  void SetNotCopied(const std::vector<NotCopiedPicture>& pictures, const AlbumTable& table);

  // Of the photo boxes that stay, once they are migrated: the records whose picture did not come
  // over, and the comments that did not (the album store could not keep them, another record of
  // the same picture carried another, or their picture did not come over). A picture named by
  // several lines counts once.
  int PicturesLeft() const;
  int CommentsLeft() const;
  // Of PicturesLeft, those whose file was not on the disk: named by a record, but gone.
  int PicturesNotOnDisk() const;

  // The photo boxes that stay, in processing order; none without the extraction's account.
  const std::optional<std::vector<run_account::Box>>& Boxes() const { return boxes_; }
  // The photo-box folders the source product names that could not be reached.
  const std::vector<std::string>& UnreachableFolders() const { return unreachable_; }
  // Of the box at that place of Boxes(), the pictures left out as migrated before.
  uint64_t MigratedBefore(size_t box) const {
    return box < migratedBefore_.size() ? migratedBefore_[box] : 0;
  }
  uint64_t MigratedBefore() const;
  // The picture path of each list line the conversion was given, in order; empty for a line that
  // names none. A box's lines are consecutive, in the order of Boxes().
  const std::vector<std::string>& LinePictures() const { return linePictures_; }
  // What became of the picture of that path, in any letter case; none for a path the album
  // table does not hold.
  const PictureFate* FateOf(const std::string& picturePath) const;
  // The comment of the list line at that place when its picture carries another line's
  // different comment instead (one file keeps one comment), and no earlier line of the picture
  // carried the same text; null otherwise.
  const std::string* CommentReplacedAt(size_t line) const;
  const Totals& totals() const { return totals_; }

 private:
  // Takes the list line at that place, which names that picture of the table (by its key) and
  // carries that comment: the first line of a picture counts it; a line's comment is the one the
  // picture carries, or one that did not arrive because another line of it carries another.
  void TakeLine(size_t line, const std::string& key, const PictureEntry& picture,
                std::optional<std::string> comment);

  std::optional<std::vector<run_account::Box>> boxes_;
  std::vector<std::string> unreachable_;
  std::vector<uint64_t> migratedBefore_;  // by the boxes' places
  std::vector<std::string> linePictures_;
  // By PictureKey: the lines of one picture may spell it in other letters.
  std::unordered_map<std::string, PictureFate> fates_;
  // Of each picture with comments that did not arrive (by key), their texts: a text that two of
  // its lines carry is named once, with the first.
  std::unordered_map<std::string, std::unordered_set<std::string>> replacedTexts_;
  std::unordered_map<size_t, const std::string*> replacedComments_;  // by line, into the above
  Totals totals_;
  int32_t commentsGivenWay_ = 0;
  int32_t picturesNotCopied_ = 0, commentsNotCopied_ = 0;
  int32_t picturesGoneWhenCopied_ = 0;  // of picturesNotCopied_
};

}  // namespace QV

#endif  // CONVERTER_MIGRATION_ACCOUNT_H_
