// The report of a run for the user: a text file in the user's documents folder (code page 932,
// CR LF, so that Notepad opens it) named with the date and time of the run. Per photo box it
// says what came over and names, with the reason, each record whose picture did not come over
// and each comment the album store could not keep; then the totals and the new category's
// title. A run that migrated nothing gets a report too, that says so and why.
//
// Its texts come from section "REPORT" of the settings file, each with a fallback in English
// for a settings file without them; the fallback reasons are the words of dctool verify, so
// that the two accounts of one migration read alike.
#ifndef CONVERTER_MIGRATION_REPORT_H_
#define CONVERTER_MIGRATION_REPORT_H_

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "albumstore/album_table.h"
#include "include/run_account.h"
#include "runtime/qv_string.h"

namespace QV {

// A text of the report from section "REPORT" of the settings; the fallback where it is absent.
QV_String ReportText(const char* key, const char* fallback);

// The report's texts, each read from the settings once: a report of many photo boxes asks for
// the same few texts again and again, and under Wine every read of the settings file is a round
// trip to the file server.
class ReportTexts {
 public:
  const QV_String& Get(const char* key, const char* fallback);

 private:
  std::map<std::string, QV_String> texts_;
};

class MigrationReport {
 public:
  // The extraction's account of the run; without one the report gives the totals alone.
  explicit MigrationReport(std::optional<std::vector<run_account::Box>> account);

  // The photo box that could not be opened; absent when the account names none.
  QV_String UnreadablePhotoBox() const;
  // The number of confirmed photo boxes; none without the account.
  std::optional<uint64_t> PhotoBoxCount() const;
  // The confirmed photo-box files, in processing order; none without the account.
  std::vector<std::string> PhotoBoxes() const;
  // Leaves these photo boxes out of the run, which the report then names as left out; answers
  // the list file's text without their lines.
  std::string LeaveOut(const std::vector<std::string>& boxes, std::string_view listText);

  // What the album conversion is given: the list file's text, the album table made of it and
  // the pictures' bytes.
  void SetConversion(const char* listText, const AlbumTable& table, uint64_t pictureBytes);

  // Of the confirmed photo boxes, once they are migrated: the records whose picture did not
  // come over, and the comments the album store could not keep.
  int PicturesLeft() const;
  int CommentsLeft() const;

  // Writes the report of a run that migrated into the category of that title, or of a run that
  // migrated nothing, with the text the user was shown; the report's path, absent when it could
  // not be written.
  QV_String WriteMigrated(const QV_String& categoryTitle) const;
  QV_String WriteNothingMigrated(const QV_String& why) const;

  // After a run that migrated: when anything of the photo boxes did not come over, one more
  // message with the counts and where the report is; without the extraction's account, one
  // that says it could not be checked.
  void ShowWhatWasLeft(const QV_String& reportPath) const;

 private:
  // What became of one picture of the album table.
  struct PictureFate {
    bool comment = false;          // it has a comment to carry
    bool commentGivenWay = false;  // the album store cannot keep that comment
    std::string givenWayText;      // which, then, to quote
  };

  static void OfferReport(const QV_String& message, const QV_String& reportPath);
  std::string Text(bool migrated, const std::string& outcome) const;
  void AddSummary(std::string& text) const;
  void AddRenamedAlbum(std::string& text, const std::string& boxPath) const;
  void AddBox(std::string& text, const run_account::Box& box, size_t firstLine) const;
  void AddQuotedComment(std::string& text, const std::string& comment) const;
  void AddTotals(std::string& text, const std::string& categoryTitle) const;

  std::optional<std::vector<run_account::Box>> account_;
  std::vector<std::string> leftOut_;
  mutable ReportTexts texts_;
  std::vector<std::string> linePictures_;  // the picture path of each list line, in order
  std::unordered_map<std::string, PictureFate> fates_;  // by picture path
  int32_t albums_ = 0, pictures_ = 0, comments_ = 0, commentsGivenWay_ = 0;
  uint64_t bytes_ = 0;
};

}  // namespace QV

#endif  // CONVERTER_MIGRATION_REPORT_H_
