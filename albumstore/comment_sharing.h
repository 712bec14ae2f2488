// The album store keeps one comment file per picture name without its extension, and the file
// system takes names that differ only in letter case for one: of IMG_0001.JPG and img_0001.cr2
// in one album only one comment can be kept. The comment files are written in the album's
// picture order, so the last commented picture of such a group keeps its comment.
#ifndef ALBUMSTORE_COMMENT_SHARING_H_
#define ALBUMSTORE_COMMENT_SHARING_H_

#include <cstdint>
#include <vector>

#include "albumstore/album_table.h"

namespace QV {

// The comment file's name of a picture of that file name: "IMG_0001.fzt".
QV_String CommentFileNameOf(const QV_String& pictureFileName);

// The places in album.pictures of the pictures whose comment the album store cannot keep: a
// later picture of the album writes another comment into the same file. A picture whose
// comment equals the one kept loses nothing.
std::vector<int32_t> CommentsGivenWay(const AlbumEntry& album);

}  // namespace QV

#endif  // ALBUMSTORE_COMMENT_SHARING_H_
