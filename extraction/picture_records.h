// The picture records of a photo-box file as the extraction reads them: each record names one
// picture of the photo-box folder (field 1) and may carry its comment (field 5).
#ifndef EXTRACTION_PICTURE_RECORDS_H_
#define EXTRACTION_PICTURE_RECORDS_H_

#include <functional>
#include <string>

namespace extraction {

struct PictureRecord {
  std::string name;      // field 1 up to its first NUL byte
  bool hasText = false;  // field 5 is stored with a length above 0
  std::string text;      // field 5 up to its first NUL byte
};

// The record that lists the photo box's files rather than describing a picture.
inline constexpr char kFileListRecordName[] = "PLMFiles";

// Calls visit for every picture record in slot order. Empty slots, records without a name and
// the file-list record are passed over. False when the file cannot be opened as a photo-box
// database; then visit is never called.
bool ReadPictureRecords(const std::string& path,
                        const std::function<void(const PictureRecord&)>& visit);

}  // namespace extraction

#endif  // EXTRACTION_PICTURE_RECORDS_H_
