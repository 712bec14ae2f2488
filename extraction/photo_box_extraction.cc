// Reads one photo-box file into list lines and the run's account.
#include "extraction/extraction_context.h"
#include "extraction/folder_listings.h"
#include "extraction/path_helpers.h"
#include "extraction/picture_records.h"
#include "extraction/record_name.h"
#include "include/list_file.h"
#include "include/run_account.h"

namespace extraction {

namespace {

// Gives the record's picture a list line, with its comment. A record that gets no line goes into
// the account with the reason.
void TakeRecord(const PictureRecord& record, const std::string& folder, FolderListings& listings,
                std::vector<std::string>& lines, run_account::Box& account) {
  // A slash separates folders as a backslash does; the converter cuts lines at backslashes.
  std::string name = WithBackslashes(record.name);
  // The comment goes with a record that gets no line, so that the report can quote it; it is
  // copied only then, as a comment may be megabytes long.
  auto leave = [&](run_account::LeftReason reason) {
    account.left.push_back({reason, name, record.hasText ? record.text : std::string()});
  };
  if (PlaceOfRecordName(name) == RecordNamePlace::kOutsideFolder) {
    return leave(run_account::LeftReason::kNameRefused);
  }
  if (!listings.IsFileThere(folder + name)) {
    return leave(run_account::LeftReason::kPictureFileMissing);
  }
  lines.push_back(record.hasText ? list_file::Format(folder + name, record.text)
                                 : list_file::Format(folder + name));
  ++account.lines;
}

}  // namespace

bool ExtractionContext::ExtractPhotoBox(const std::string& path) {
  account.push_back({path, run_account::BoxState::kExtracted, 0, {}});
  run_account::Box& box = account.back();
  std::string folder = DirectoryOf(path);
  if (ReadPictureRecords(path, [&](const PictureRecord& record) {
        TakeRecord(record, folder, listings, listLines, box);
      })) {
    return true;
  }
  box.state = run_account::BoxState::kUnreadable;
  return false;
}

}  // namespace extraction
