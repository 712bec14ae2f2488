#include "extraction/photo_box_survey.h"

#include "extraction/path_helpers.h"
#include "extraction/picture_records.h"
#include "extraction/record_name.h"

namespace extraction {

PhotoBoxSurvey SurveyPhotoBox(const std::string& path) {
  PhotoBoxSurvey survey;
  survey.path = path;
  std::string folder = DirectoryOf(path);
  survey.opened = ReadPictureRecords(path, [&](const PictureRecord& record) {
    ++survey.records;
    // A slash separates folders as a backslash does, and the picture is named as its list line
    // names it.
    const std::string name = WithBackslashes(record.name);
    RecordNamePlace place = PlaceOfRecordName(name);
    if (place == RecordNamePlace::kOutsideFolder) {
      survey.refused.push_back(record.name);
      return;
    }
    std::string picture = folder + name;
    if (GetPathKind(picture) != PathKind::File) {
      survey.missing.push_back(picture);
      return;
    }
    std::optional<std::string> comment;
    if (record.hasText) comment = record.text;
    survey.pictures.push_back({picture, comment});
  });
  return survey;
}

}  // namespace extraction
