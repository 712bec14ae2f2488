#include "converter/album_table_builder.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

#include "include/carried_comment.h"
#include "platform/path_escape.h"
#include "runtime/text_functions.h"

namespace QV {
namespace {

constexpr char kFieldSeparator = ',';
constexpr char kPathSeparator = '\\';
constexpr char kOtherPathSeparator = '/';  // the system takes it for a backslash
// A picture needs a file name and a folder name before it.
constexpr int32_t kMinimumPathPieces = 2;
constexpr const char kCarriedFlag[] = {carried_comment::kFlag, '\0'};
constexpr const char kPlainFlag[] = {carried_comment::kPlainFlag, '\0'};
constexpr int32_t kLineArrayGrowBy = 1000;

// "D:": a drive, which names the album of the pictures in its root.
bool IsDrive(const QV_String& piece) {
  const char* text = piece.TextOrEmpty();
  char letter = text[0];
  return piece.Length() == 2 && text[1] == ':' &&
         ((letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z'));
}

}  // namespace

bool AlbumTableBuilder::AddLine(const QV_String& line) {
  // Only the first comma ends the flag: a path may hold more.
  StringArray fields = SplitFirst(line.Text(), kFieldSeparator);
  if (fields.Count() != 2 || fields[0].IsAbsent() || fields[1].IsAbsent()) return false;
  const QV_String& flag = fields[0];
  QV_String picturePath = fields[1];
  std::optional<QV_String> carriedComment;
  if (flag == QV_String(kCarriedFlag)) {
    if (!TakeCarriedComment(picturePath, carriedComment)) return false;
  } else if (!(flag == QV_String(kPlainFlag))) {
    unreadableComments_ = true;  // a line of another writer: whatever comment it has is lost
    return false;
  }
  // A slash separates as a backslash does; only the path, not a comment carried after it.
  picturePath = ReplaceChar(picturePath.Text(), kOtherPathSeparator, kPathSeparator);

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

  PictureEntry picture;
  picture.sourcePath = picturePath;
  picture.fileName = fileName;
  size_t album = AlbumFor(folder, TitleOfFolder(folderName));
  if (carriedComment) {
    picture.comment = *carriedComment;
    AddCommented(album, picture);
  }
  albums_[album].pictures.push_back(picture);
  return true;
}

// A later comment of one picture replaces the earlier ones, as one file holds one text.
void AlbumTableBuilder::AddCommented(size_t album, const PictureEntry& picture) {
  auto& places = commentedAt_[picture.sourcePath.TextOrEmpty()];
  for (auto [earlierAlbum, index] : places) {
    albums_[earlierAlbum].pictures[index].comment = picture.comment;
  }
  places.emplace_back(album, albums_[album].pictures.size());
}

// Splits "path TAB escaped comment" into the path and the comment. A comment that does not
// come back is a comment lost: it counts as one that could not be read.
bool AlbumTableBuilder::TakeCarriedComment(QV_String& picturePath,
                                           std::optional<QV_String>& comment) {
  std::string_view text(picturePath.Text(), static_cast<size_t>(picturePath.Length()));
  size_t separator = text.rfind(carried_comment::kSeparator);
  std::optional<std::string> unescaped;
  if (separator != std::string_view::npos) {
    unescaped = carried_comment::Unescape(text.substr(separator + 1));
  }
  if (!unescaped) {
    unreadableComments_ = true;
    return false;
  }
  comment = QV_String(unescaped->c_str(), static_cast<int32_t>(unescaped->size()));
  std::string path(text.substr(0, separator));
  picturePath = QV_String(path.c_str(), static_cast<int32_t>(path.size()));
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

AlbumTable BuildAlbumTable(const char* listText, bool* allCommentsRead) {
  StringArray lines(kLineArrayGrowBy, kLineArrayGrowBy);
  SplitLines(lines, listText);
  AlbumTableBuilder builder;
  for (const QV_String& line : lines) builder.AddLine(line);
  if (allCommentsRead) *allCommentsRead = builder.AllCommentsRead();
  return builder.Build();
}

}  // namespace QV
