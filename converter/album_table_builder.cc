#include "converter/album_table_builder.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "include/list_file.h"
#include "platform/env.h"
#include "platform/path_escape.h"
#include "runtime/text_functions.h"

namespace QV {
namespace {

constexpr char kPathSeparator = '\\';
constexpr char kOtherPathSeparator = '/';  // the system takes it for a backslash
// A picture needs a file name and a folder name before it.
constexpr int32_t kMinimumPathPieces = 2;

// "D:": a drive, which names the album of the pictures in its root.
bool IsDrive(const QV_String& piece) {
  const char* text = piece.TextOrEmpty();
  char letter = text[0];
  return piece.Length() == 2 && text[1] == ':' &&
         ((letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z'));
}

}  // namespace

bool AlbumTableBuilder::AddLine(std::string_view line) {
  list_file::Line listed;
  switch (list_file::Parse(line, listed)) {
    case list_file::LineKind::kNoPicture:
      return false;
    case list_file::LineKind::kCommentLost:
      unreadableComments_ = true;
      return false;
    case list_file::LineKind::kPicture:
      break;
  }
  // A slash separates as a backslash does.
  QV_String picturePath =
      ReplaceChar(listed.picturePath.c_str(), kOtherPathSeparator, kPathSeparator);

  // A path that ends with a separator names a folder: it has no file name, though splitting
  // drops its empty last piece and would take the folder's name for one.
  if (LastChar(picturePath.Text()) == kPathSeparator) return false;
  StringArray pieces = SplitText(picturePath.Text(), kPathSeparator);
  int32_t count = pieces.Count();
  if (count < kMinimumPathPieces || pieces[count - 1].IsAbsent() || pieces[count - 2].IsAbsent()) {
    return false;
  }
  // The folder name needs something before it, unless it is a drive: the pictures in a drive's
  // root get an album of their own, titled with the drive as the path spells it ("D:").
  if (count == kMinimumPathPieces && !IsDrive(pieces[0])) return false;
  const QV_String& fileName = pieces[count - 1];
  const QV_String& folderName = pieces[count - 2];
  QV_String folder = ParentPath(picturePath.Text());

  QV_String comment;  // absent when the line carries none
  if (listed.comment) {
    comment = QV_String(listed.comment->c_str(), static_cast<int32_t>(listed.comment->size()));
  }
  auto [at, added] = pictureAt_.try_emplace(PictureKey(picturePath.Text()));
  if (!added) {
    // A later line of a picture listed already: one file keeps one comment, the last carried.
    auto [album, index] = at->second;
    if (comment.Length() > 0) albums_[album].pictures[index].comment = comment;
    return true;
  }
  size_t album = AlbumFor(folder, TitleOfFolder(folderName));
  at->second = {album, albums_[album].pictures.size()};
  albums_[album].pictures.push_back(PictureEntry{picturePath, fileName, comment});
  return true;
}

AlbumTable AlbumTableBuilder::Build() const {
  AlbumTable table(std::max<int32_t>(kAlbumTableCapacity, static_cast<int32_t>(albums_.size())),
                   kAlbumTableGrowBy);
  for (const Album& album : albums_) {
    AlbumEntry entry;
    entry.title = album.title;
    entry.sourceFolder = album.sourceFolder;
    entry.pictures.Reserve(static_cast<int32_t>(album.pictures.size()));
    for (const PictureEntry& picture : album.pictures) entry.pictures.Add(picture);
    table.Add(entry);  // a copy of an array has exactly the room its elements need
  }
  return table;
}

// Albrix 2 reads titles in the code page: a character of the folder's name that it cannot spell
// shows as a full-width question mark, not as the escape that stands for it in the path.
QV_String AlbumTableBuilder::TitleOfFolder(const QV_String& folderName) {
  std::string title = platform::TitleOfName(folderName.TextOrEmpty());
  return QV_String(title.c_str(), static_cast<int32_t>(title.size()));
}

size_t AlbumTableBuilder::AlbumFor(const QV_String& folder, const QV_String& title) {
  auto [found, added] = albumOfFolder_.try_emplace(std::string(folder.Text()), albums_.size());
  if (added) albums_.push_back(Album{title, folder, {}});
  return found->second;
}

std::string PictureKey(std::string_view picturePath) {
  std::string path(picturePath);
  std::replace(path.begin(), path.end(), kOtherPathSeparator, kPathSeparator);
  return platform::env().ToUpper(path);
}

AlbumTable BuildAlbumTable(std::string_view listText, bool* allCommentsRead) {
  AlbumTableBuilder builder;
  list_file::LineReader lines(listText);
  for (std::string_view line; lines.Next(line);) builder.AddLine(line);
  if (allCommentsRead) *allCommentsRead = builder.AllCommentsRead();
  return builder.Build();
}

}  // namespace QV
