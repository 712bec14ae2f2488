// What the photo boxes of a migration hold, read from the photo-box files alone: every record
// with what it names, and every picture that exists with its comment, grouped into the album it
// belongs in. This is what a migration owes the user, not what it carries: an account of a
// migration compares it with what arrived, so that it sees an item lost whichever rule dropped
// it.
//
// Where a picture belongs: its record name is joined to the photo box's folder, "/" and "\"
// alike separating folders, and the path taken in its full form (absolute, backslashes, no
// doubled separators). The picture's folder is its album, titled with the folder's last name; a
// folder that is a drive's root is titled with the drive as the path spells it ("D:").
#ifndef EXTRACTION_COLLECTION_CONTENTS_H_
#define EXTRACTION_COLLECTION_CONTENTS_H_

#include <optional>
#include <string>
#include <vector>

#include "extraction/shortfall.h"

namespace extraction {

struct RecordContents {
  std::string name;         // the record name
  std::string picturePath;  // full form; empty when the name is refused
  // Why the record names no picture to carry (a missing file or a refused name); none when it
  // names one.
  std::optional<Shortfall> noPicture;
};

struct PhotoBoxContents {
  std::string path;                     // full form
  bool opened = false;                  // false: the file cannot be opened as a photo-box database
  std::vector<RecordContents> records;  // in slot order; the file-list record is not one
};

// The comment a record gives a picture.
struct RecordComment {
  std::string path;  // the picture's full form as that record names it
  std::string text;
};

// One picture file, however many records name it and in whatever letter case: Windows takes
// names in any case for one file.
struct HeldPicture {
  std::string path;      // full form, as the first record that names it spells it
  std::string fileName;  // its last name: the name of its copy in the album
  // The comment to carry: the text of the last record, in processing order, that names the
  // picture with a comment (a later text replaces an earlier one, as the converter takes the
  // lines of one picture). An empty text is none, as the destination keeps no empty comment.
  std::string comment;
  std::string commentPhotoBox;  // the photo box and record name that gave the comment
  std::string commentRecord;
  // The comments of its other records that cannot arrive, as one file keeps one comment: each
  // text unlike the one to carry, once, with the first record that gives it.
  std::vector<RecordComment> otherComments;
};

struct HeldAlbum {
  std::string title;
  std::string folder;                 // full form, with a trailing backslash
  std::vector<HeldPicture> pictures;  // each once, in the order first named
};

struct CollectionContents {
  std::vector<PhotoBoxContents> photoBoxes;  // in the order given
  std::vector<HeldAlbum> albums;             // in the order their folders are first named
};

// photoBoxFiles in the order a migration processes them: the order decides the albums' order
// and which of two comments of one picture counts, never which pictures and comments there are.
// A photo box that cannot be opened is listed as such and the others are read all the same.
CollectionContents ReadCollectionContents(const std::vector<std::string>& photoBoxFiles);

}  // namespace extraction

#endif  // EXTRACTION_COLLECTION_CONTENTS_H_
