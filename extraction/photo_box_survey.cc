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
    RecordNamePlace place = PlaceOfRecordName(record.name);
    if (place == RecordNamePlace::kOutsideFolder) {
      survey.refused.push_back(record.name);
      return;
    }
    std::string picture = folder + record.name;
    if (GetPathKind(picture) != PathKind::File) {
      survey.missing.push_back(picture);
      return;
    }
    // The converter finds a comment only beside the work folder's top level: a picture in a
    // sub-folder goes without its comment.
    std::optional<std::string> comment;
    if (record.hasText && place == RecordNamePlace::kInFolder) comment = record.text;
    survey.pictures.push_back({picture, comment});
  });
  return survey;
}

}  // namespace extraction
