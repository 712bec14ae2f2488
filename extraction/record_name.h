// Where a record name of a photo-box file leads. The names come from files of unknown origin and
// are joined to the photo-box folder to name a picture and a record text file, so a name must
// not lead out of that folder.
#ifndef EXTRACTION_RECORD_NAME_H_
#define EXTRACTION_RECORD_NAME_H_

#include <string>

namespace extraction {

enum class RecordNamePlace {
  kInFolder,     // a plain file name
  kInSubFolder,  // a path below the photo-box folder
  // A ".." component, a leading separator (a rooted or network path), a drive letter or any
  // other colon (which also names an alternate data stream of a file), or a component that
  // names a device of the system (NUL, COM1.jpg, ...) rather than a file.
  kOutsideFolder,
};

RecordNamePlace PlaceOfRecordName(const std::string& name);

}  // namespace extraction

#endif  // EXTRACTION_RECORD_NAME_H_
