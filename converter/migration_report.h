// The report of a run for the user, written from the run's account: a text file in the user's
// documents folder (code page 932, CR LF, so that Notepad opens it) named with the date and time
// of the run. Per photo box it says what came over and names, with the reason, each record whose
// picture did not come over and each comment the album store could not keep; then the totals and
// the new category's title. A run that migrated nothing gets a report too, that says so and why.
//
// Its texts come from section "REPORT" of the settings file, each with a fallback in English
// for a settings file without them; the fallback reasons are the words of dctool verify, so
// that the two accounts of one migration read alike.
#ifndef CONVERTER_MIGRATION_REPORT_H_
#define CONVERTER_MIGRATION_REPORT_H_

#include <map>
#include <string>

#include "converter/migration_account.h"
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
  // The report of the run of that account, which outlives the report.
  explicit MigrationReport(const MigrationAccount& account) : account_(account) {}

  // Writes the report of a run that migrated into the category of that title, or of a run that
  // migrated nothing, with the text the user was shown; the report's path, absent when it could
  // not be written.
  QV_String WriteMigrated(const QV_String& categoryTitle) const;
  QV_String WriteNothingMigrated(const QV_String& why) const;

 private:
  std::string Text(bool migrated, const std::string& outcome) const;
  void AddSummary(std::string& text) const;
  void AddRenamedAlbum(std::string& text, const std::string& boxPath) const;
  void AddBox(std::string& text, const run_account::Box& box, size_t firstLine,
              uint64_t migratedBefore) const;
  void AddQuotedComment(std::string& text, const std::string& comment) const;
  void AddTotals(std::string& text, const std::string& categoryTitle) const;

  const MigrationAccount& account_;
  mutable ReportTexts texts_;
};

}  // namespace QV

#endif  // CONVERTER_MIGRATION_REPORT_H_
