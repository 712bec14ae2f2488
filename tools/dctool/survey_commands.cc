// dctool photobox-survey [--json] [--registry FILE]: finds the photo-box files as a migration
// would and shows, for each, what the migration would carry: its records, the pictures with
// their comments, the pictures that are missing, the record names refused as unsafe and the
// comments that will give way to another picture's in one album (as the migration's report will
// name them), then the totals. A photo-box file that cannot be opened is named as such, so that a
// user whose migration stops at it can take it off the list. Nothing is written.
//
// --registry names a REGEDIT4 file to read as the registry; the host build has no other.
#include <cstdio>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "albumstore/album_table.h"
#include "albumstore/comment_sharing.h"
#include "extraction/extraction_context.h"
#include "extraction/path_helpers.h"
#include "extraction/photo_box_survey.h"
#include "extraction/shortfall.h"
#include "runtime/text_functions.h"
#include "tools/dctool/commands.h"
#include "tools/dctool/console_output.h"

#ifndef _WIN32
#include "platform/host/registry_file.h"
#endif

namespace dctool {
namespace {

using extraction::PhotoBoxSurvey;
using nlohmann::json;

constexpr const char* kUsage = "[--json] [--registry FILE]";

// The pictures whose comment the album store cannot keep, as the run will make their albums:
// one per folder, the pictures in the order the photo boxes name them.
std::set<std::string> CommentsGivenWay(const std::vector<PhotoBoxSurvey>& surveys) {
  std::map<std::string, AlbumEntry> albums;
  for (const PhotoBoxSurvey& survey : surveys) {
    for (const auto& picture : survey.pictures) {
      std::string folder = extraction::DirectoryOf(picture.path);
      PictureEntry entry;
      entry.sourcePath = QV::QV_String(picture.path.c_str());
      entry.fileName = QV::QV_String(extraction::FileNameOf(picture.path).c_str());
      if (picture.comment) entry.comment = QV::QV_String(picture.comment->c_str());
      albums[folder].pictures.Add(entry);
    }
  }
  std::set<std::string> givenWay;
  for (const auto& [folder, album] : albums) {
    for (int32_t i : QV::CommentsGivenWay(album))
      givenWay.insert(album.pictures[i].sourcePath.Text());
  }
  return givenWay;
}

struct Totals {
  int photoBoxes = 0, unopened = 0, records = 0, pictures = 0, comments = 0, missing = 0,
      refused = 0, commentsGivenWay = 0;

  void Add(const PhotoBoxSurvey& survey) {
    ++photoBoxes;
    unopened += survey.opened ? 0 : 1;
    records += survey.records;
    pictures += static_cast<int>(survey.pictures.size());
    for (const auto& picture : survey.pictures) comments += picture.comment ? 1 : 0;
    missing += static_cast<int>(survey.missing.size());
    refused += static_cast<int>(survey.refused.size());
  }
};

// A comment on one line: its line ends shown as \r and \n.
void PrintText(const std::vector<PhotoBoxSurvey>& surveys, const std::set<std::string>& givenWay,
               const Totals& totals) {
  for (const PhotoBoxSurvey& survey : surveys) {
    PrintReadable(QV::EscapeControls(survey.path));
    if (!survey.opened) {
      PrintReadable("  cannot be opened as a photo box: a migration stops here");
      continue;
    }
    PrintReadable("  records: " + std::to_string(survey.records));
    for (const auto& picture : survey.pictures) {
      std::string line = "  picture " + QV::EscapeControls(picture.path);
      if (picture.comment) line += "  comment: " + QV::EscapeControls(*picture.comment);
      PrintReadable(line);
    }
    for (const auto& picture : survey.pictures) {
      if (picture.comment && givenWay.count(picture.path)) {
        PrintReadable("  comment gives way " + QV::EscapeControls(picture.path) + " (" +
                      extraction::ShortfallText(extraction::Shortfall::kCommentSharesFile) + ")");
      }
    }
    for (const std::string& path : survey.missing)
      PrintReadable("  missing " + QV::EscapeControls(path));
    for (const std::string& name : survey.refused)
      PrintReadable("  refused " + QV::EscapeControls(name));
  }
  char line[256];
  std::snprintf(line, sizeof line,
                "photo boxes: %d (cannot be opened: %d), records: %d, pictures: %d, comments: %d, "
                "missing: %d, refused: %d, comments that give way: %d",
                totals.photoBoxes, totals.unopened, totals.records, totals.pictures,
                totals.comments, totals.missing, totals.refused, totals.commentsGivenWay);
  PrintReadable(line);
}

void PrintJson(const std::vector<PhotoBoxSurvey>& surveys, const std::set<std::string>& givenWay,
               const Totals& totals) {
  json boxes = json::array();
  for (const PhotoBoxSurvey& survey : surveys) {
    json box = {{"path", Utf8FromCodePage(survey.path)}, {"opened", survey.opened}};
    if (survey.opened) {
      json pictures = json::array(), missing = json::array(), refused = json::array();
      for (const auto& picture : survey.pictures) {
        pictures.push_back(
            {{"path", Utf8FromCodePage(picture.path)},
             {"comment",
              picture.comment ? json(Utf8FromCodePage(*picture.comment)) : json(nullptr)},
             {"commentGivesWay", picture.comment && givenWay.count(picture.path) > 0}});
      }
      for (const std::string& path : survey.missing) missing.push_back(Utf8FromCodePage(path));
      for (const std::string& name : survey.refused) refused.push_back(Utf8FromCodePage(name));
      box["records"] = survey.records;
      box["pictures"] = pictures;
      box["missing"] = missing;
      box["refused"] = refused;
    }
    boxes.push_back(box);
  }
  json out = {{"photoBoxes", boxes},
              {"totals",
               {{"photoBoxes", totals.photoBoxes},
                {"unopened", totals.unopened},
                {"records", totals.records},
                {"pictures", totals.pictures},
                {"comments", totals.comments},
                {"missing", totals.missing},
                {"refused", totals.refused},
                {"commentsGivenWay", totals.commentsGivenWay}}}};
  PrintRaw(out.dump(1) + "\n");
}

int Survey(const Arguments& arguments) {
  bool asJson = false;
  for (size_t i = 0; i < arguments.size(); ++i) {
    if (arguments[i] == "--json") {
      asJson = true;
    } else if (arguments[i] == "--registry" && i + 1 < arguments.size()) {
#ifdef _WIN32
      std::fputs("dctool: --registry: the Windows build reads the real registry\n", stderr);
      return 2;
#else
      platform::host::SetRegistryFile(arguments[++i]);
#endif
    } else {
      std::fprintf(stderr, "usage: dctool photobox-survey %s\n", kUsage);
      return 2;
    }
  }
  extraction::ExtractionContext context;
  context.FindPhotoBoxes();
  std::vector<PhotoBoxSurvey> surveys;
  Totals totals;
  for (const std::string& path : context.photoBoxFiles) {
    surveys.push_back(extraction::SurveyPhotoBox(path));
    totals.Add(surveys.back());
  }
  std::set<std::string> givenWay = CommentsGivenWay(surveys);
  for (const PhotoBoxSurvey& survey : surveys) {
    for (const auto& picture : survey.pictures) {
      totals.commentsGivenWay += picture.comment && givenWay.count(picture.path) ? 1 : 0;
    }
  }
  if (asJson) {
    PrintJson(surveys, givenWay, totals);
  } else {
    PrintText(surveys, givenWay, totals);
  }
  return 0;
}

}  // namespace

const std::vector<Command>& SurveyCommands() {
  static const std::vector<Command> commands = {{"photobox-survey", kUsage, Survey}};
  return commands;
}

}  // namespace dctool
