// Where a record name of a photo-box file leads. The names come from files of unknown origin and
// are joined to the photo-box folder to name a picture, so a name must not lead out of that
// folder. Such a name names no picture: it gets no list line.
#ifndef EXTRACTION_RECORD_NAME_H_
#define EXTRACTION_RECORD_NAME_H_

#include <string>

namespace extraction {

enum class RecordNamePlace {
  kInFolder,     // a plain file name
  kInSubFolder,  // a path below the photo-box folder
  // A name that leads to no file of the folder: a ".." component (or one of dots and spaces
  // alone that holds two dots or more, such as "..." or ". ."), a leading separator (a rooted
  // or network path), a drive letter or any other colon (which also names an alternate data
  // stream of a file), a component that names a device of the system (NUL, COM1.jpg, ...)
  // rather than a file, or a character that no Windows file name holds (< > " | ? * and the
  // control characters; '<' also begins the seam's escape of a character, which could
  // otherwise spell a separator).
  kOutsideFolder,
};

RecordNamePlace PlaceOfRecordName(const std::string& name);

}  // namespace extraction

#endif  // EXTRACTION_RECORD_NAME_H_
