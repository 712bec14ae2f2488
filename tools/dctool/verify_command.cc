// dctool verify [--album-list NAME] CATEGORY-FOLDER PHOTOBOX-FILE...: checks a migrated category
// folder against the photo-box files it came from, in the order the migration took them. What
// must be there is read from the photo boxes alone (every picture that exists, every comment of
// such a picture), so a picture or comment the migration dropped is reported as a loss with its
// reason, whichever rule dropped it. Prints one line per difference and a summary; exits with 0
// when everything is there as it should be, 1 on any difference, 2 when the photo boxes or the
// category folder cannot be read.
//
// --album-list names the category's album list file when the settings give it another name.
// Paths are in the build's own form: Windows paths on Windows, the file system's on Linux.
#include <cstdio>
#include <string>
#include <vector>

#include "extraction/collection_contents.h"
#include "runtime/text_functions.h"
#include "tools/dctool/commands.h"
#include "tools/dctool/console_output.h"
#include "tools/migration_check/migration_check.h"

namespace dctool {
namespace {

constexpr const char* kUsage = "[--album-list NAME] CATEGORY-FOLDER PHOTOBOX-FILE...";
constexpr int kDifferences = 1;
constexpr int kUnreadable = 2;

// The libraries take paths in Windows form; on Linux a slash is a separator like a backslash.
// No byte of a double-byte character is a slash, so the swap cannot split a character.
std::string LibraryPath(std::string path) {
#ifndef _WIN32
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
#endif
  return path;
}

int UsageError() {
  std::fprintf(stderr, "usage: dctool verify %s\n", kUsage);
  return kUnreadable;
}

// Records that name no picture are no loss, but each is named with its reason, as the
// migration's report names it, and the summary counts them, so that a user who finds fewer
// pictures than records learns why.
void PrintRecordsWithoutPicture(const extraction::CollectionContents& contents) {
  int missing = 0, refused = 0;
  for (const auto& box : contents.photoBoxes) {
    for (const auto& record : box.records) {
      if (!record.noPicture) continue;
      ++(*record.noPicture == extraction::Shortfall::kNameRefused ? refused : missing);
      PrintReadable("record without picture: " + QV::EscapeControls(box.path) + ": " +
                    QV::EscapeControls(record.name) + " (" +
                    extraction::ShortfallText(*record.noPicture) + ")");
    }
  }
  if (missing + refused == 0) return;
  PrintReadable("records that name no picture (not losses): " + std::to_string(missing + refused) +
                " (" + extraction::ShortfallText(extraction::Shortfall::kPictureFileMissing) +
                ": " + std::to_string(missing) + ", " +
                extraction::ShortfallText(extraction::Shortfall::kNameRefused) + ": " +
                std::to_string(refused) + ")");
}

void PrintSummary(const extraction::CollectionContents& contents,
                  const migration_check::CheckResult& result) {
  char line[320];
  std::snprintf(line, sizeof line,
                "photo boxes: %zu, albums: %d of %d, pictures: %d of %d, comments: %d of %d, "
                "bytes: %lld",
                contents.photoBoxes.size(), result.albums, result.expectedAlbums, result.pictures,
                result.expectedPictures, result.comments, result.expectedComments,
                static_cast<long long>(result.bytes));
  PrintReadable(line);
  PrintRecordsWithoutPicture(contents);
  if (result.differences.empty()) {
    PrintReadable("verified: the migration is complete");
  } else {
    PrintReadable("differences: " + std::to_string(result.differences.size()));
  }
}

int Verify(const Arguments& arguments) {
  std::string albumList = migration_check::kDefaultAlbumListName;
  std::vector<std::string> paths;
  for (size_t i = 0; i < arguments.size(); ++i) {
    if (arguments[i] == "--album-list" && i + 1 < arguments.size()) {
      albumList = arguments[++i];
    } else if (arguments[i].empty() || arguments[i][0] == '-') {
      return UsageError();
    } else {
      paths.push_back(LibraryPath(arguments[i]));
    }
  }
  if (paths.size() < 2) return UsageError();
  std::vector<std::string> photoBoxes(paths.begin() + 1, paths.end());

  extraction::CollectionContents contents = extraction::ReadCollectionContents(photoBoxes);
  for (const extraction::PhotoBoxContents& box : contents.photoBoxes) {
    if (!box.opened) {
      std::fprintf(stderr, "dctool: %s: cannot be opened as a photo box\n",
                   QV::EscapeControls(box.path).c_str());
      return kUnreadable;
    }
  }
  migration_check::CheckResult result =
      migration_check::CheckMigration(paths[0], contents.albums, albumList);
  if (!result.readable) {
    std::fprintf(stderr, "dctool: %s: not a folder that can be read\n", paths[0].c_str());
    return kUnreadable;
  }
  for (const std::string& difference : result.differences)
    PrintReadable(QV::EscapeControls(difference));
  PrintSummary(contents, result);
  return result.differences.empty() ? 0 : kDifferences;
}

}  // namespace

const std::vector<Command>& VerifyCommands() {
  static const std::vector<Command> commands = {{"verify", kUsage, Verify}};
  return commands;
}

}  // namespace dctool
