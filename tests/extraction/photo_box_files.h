// One-line fixtures for the extraction tests: photo-box files written by the engine, pictures,
// and reading back what the extraction left.
#ifndef TESTS_EXTRACTION_PHOTO_BOX_FILES_H_
#define TESTS_EXTRACTION_PHOTO_BOX_FILES_H_

#include <optional>
#include <string>
#include <vector>

namespace testing_support {

// One record slot: a picture's file name (field 1) and comment (field 5), each possibly absent.
struct PictureSlot {
  std::optional<std::string> name;
  std::optional<std::string> comment;
};
using PhotoBoxSlots = std::vector<std::optional<PictureSlot>>;  // none: an empty slot

// Writes a photo-box file through the engine. A comment of length 0 cannot be written by the
// engine (an empty value removes a field), so slots with one are laid out directly.
void WritePhotoBox(const std::string& path, const PhotoBoxSlots& slots);
// A small picture file.
void WritePicture(const std::string& path);

}  // namespace testing_support

#endif  // TESTS_EXTRACTION_PHOTO_BOX_FILES_H_
