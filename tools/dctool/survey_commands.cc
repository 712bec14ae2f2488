// dctool photobox-survey [--json] [--registry FILE]: finds the photo-box files as a migration
// would and shows, for each, what the migration would carry: its records, the pictures with
// their comments, the pictures that are missing and the record names refused as unsafe, then
// the totals. A photo-box file that cannot be opened is named as such, so that a user whose
// migration stops at it can take it off the list. Nothing is written.
//
// --registry names a REGEDIT4 file to read as the registry; the host build has no other.
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>

#include "extraction/extraction_context.h"
#include "extraction/photo_box_survey.h"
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

struct Totals {
  int photoBoxes = 0, unopened = 0, records = 0, pictures = 0, comments = 0, missing = 0,
      refused = 0;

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
void PrintText(const std::vector<PhotoBoxSurvey>& surveys, const Totals& totals) {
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
    for (const std::string& path : survey.missing)
      PrintReadable("  missing " + QV::EscapeControls(path));
    for (const std::string& name : survey.refused)
      PrintReadable("  refused " + QV::EscapeControls(name));
  }
  char line[256];
  std::snprintf(line, sizeof line,
                "photo boxes: %d (cannot be opened: %d), records: %d, pictures: %d, comments: %d, "
                "missing: %d, refused: %d",
                totals.photoBoxes, totals.unopened, totals.records, totals.pictures,
                totals.comments, totals.missing, totals.refused);
  PrintReadable(line);
}

void PrintJson(const std::vector<PhotoBoxSurvey>& surveys, const Totals& totals) {
  json boxes = json::array();
  for (const PhotoBoxSurvey& survey : surveys) {
    json box = {{"path", Utf8FromCodePage(survey.path)}, {"opened", survey.opened}};
    if (survey.opened) {
      json pictures = json::array(), missing = json::array(), refused = json::array();
      for (const auto& picture : survey.pictures) {
        pictures.push_back({{"path", Utf8FromCodePage(picture.path)},
                            {"comment", picture.comment ? json(Utf8FromCodePage(*picture.comment))
                                                        : json(nullptr)}});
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
                {"refused", totals.refused}}}};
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
  if (asJson) {
    PrintJson(surveys, totals);
  } else {
    PrintText(surveys, totals);
  }
  return 0;
}

}  // namespace

const std::vector<Command>& SurveyCommands() {
  static const std::vector<Command> commands = {{"photobox-survey", kUsage, Survey}};
  return commands;
}

}  // namespace dctool
