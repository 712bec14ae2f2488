#include "albumstore/comment_sharing.h"

#include <string>
#include <unordered_map>

#include "platform/env.h"
#include "runtime/text_functions.h"

namespace QV {
namespace {

constexpr char kCommentExtension[] = ".fzt";

bool HasComment(const PictureEntry& picture) {
  return !picture.comment.IsAbsent() && picture.comment.Length() > 0;
}

// The comment file as the file system tells files apart: without regard to letter case.
std::string CommentFileKey(const PictureEntry& picture) {
  return platform::env().ToUpper(CommentFileNameOf(picture.fileName).TextOrEmpty());
}

}  // namespace

QV_String CommentFileNameOf(const QV_String& pictureFileName) {
  return ChangeExtension(pictureFileName.TextOrEmpty(), kCommentExtension);
}

std::vector<int32_t> CommentsGivenWay(const AlbumEntry& album) {
  // The picture whose comment each file ends with, by the file's name in capitals.
  std::unordered_map<std::string, int32_t> keeper;
  for (int32_t i = 0; i < album.pictures.Count(); ++i) {
    if (!HasComment(album.pictures[i])) continue;
    keeper[CommentFileKey(album.pictures[i])] = i;
  }
  std::vector<int32_t> givenWay;
  for (int32_t i = 0; i < album.pictures.Count(); ++i) {
    const PictureEntry& picture = album.pictures[i];
    if (!HasComment(picture)) continue;
    const PictureEntry& kept = album.pictures[keeper[CommentFileKey(picture)]];
    if (!(picture.comment == kept.comment)) givenWay.push_back(i);
  }
  return givenWay;
}

}  // namespace QV
