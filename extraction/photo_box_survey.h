// What a migration would carry out of one photo-box file, found by the same rules as the
// extraction but without writing anything: for users and support, before they start.
#ifndef EXTRACTION_PHOTO_BOX_SURVEY_H_
#define EXTRACTION_PHOTO_BOX_SURVEY_H_

#include <optional>
#include <string>
#include <vector>

namespace extraction {

struct SurveyedPicture {
  std::string path;                    // the picture's full path
  std::optional<std::string> comment;  // the comment that goes with it, if any
};

struct PhotoBoxSurvey {
  std::string path;
  bool opened = false;  // false: the file cannot be opened as a photo-box database
  int records = 0;      // picture records (named, not the file-list record)
  std::vector<SurveyedPicture> pictures;  // would migrate
  std::vector<std::string> missing;       // named by a record, but no file to migrate
  // Record names that name no picture: they would lead out of the folder, or hold a character
  // that no file name holds.
  std::vector<std::string> refused;
};

PhotoBoxSurvey SurveyPhotoBox(const std::string& path);

}  // namespace extraction

#endif  // EXTRACTION_PHOTO_BOX_SURVEY_H_
