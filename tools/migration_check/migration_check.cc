#include "tools/migration_check/migration_check.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <unordered_map>

#include "albumstore/album_file.h"
#include "albumstore/buff_arc.h"
#include "albumstore/comment_file.h"
#include "albumstore/comment_sharing.h"
#include "platform/env.h"
#include "runtime/file_utils.h"
#include "runtime/settings.h"
#include "runtime/text_functions.h"

namespace migration_check {
namespace {

constexpr char kAlbumFileName[] = "__album.fal";
constexpr char kPictureFolder[] = "DCIM\\100QVIMG\\";

using extraction::HeldAlbum;
using extraction::HeldPicture;
using extraction::Shortfall;
using EntryMap = std::map<std::string, platform::DirEntry>;

// The entries of a folder (given with a trailing backslash) by name; none for an empty folder
// and for one that cannot be read alike.
EntryMap Entries(const std::string& folder) {
  EntryMap entries;
  auto listed = platform::env().ListEntries(folder + "*");
  if (!listed) return entries;
  for (auto& entry : *listed) {
    if (entry.name != "." && entry.name != "..") entries[entry.name] = entry;
  }
  return entries;
}

enum class Comparison { kSame, kDiffer, kAUnreadable, kBUnreadable };

// Compares two files in pieces, so that a large picture is never held whole.
Comparison CompareFiles(const std::string& a, const std::string& b, int64_t& length) {
  platform::Env& env = platform::env();
  auto fileA = env.OpenFile(a, platform::OpenMode::kRead);
  if (!fileA) return Comparison::kAUnreadable;
  auto fileB = env.OpenFile(b, platform::OpenMode::kRead);
  if (!fileB) return Comparison::kBUnreadable;
  constexpr size_t kPiece = 1 << 16;
  auto bufferA = std::make_unique<char[]>(kPiece), bufferB = std::make_unique<char[]>(kPiece);
  length = 0;
  for (;;) {
    size_t gotA = 0, gotB = 0;
    if (!fileA->Read(bufferA.get(), kPiece, &gotA)) return Comparison::kAUnreadable;
    // Files may give fewer bytes than asked before their end: fill B up to what A gave.
    while (gotB < gotA) {
      size_t more = 0;
      if (!fileB->Read(bufferB.get() + gotB, gotA - gotB, &more)) return Comparison::kBUnreadable;
      if (more == 0) break;
      gotB += more;
    }
    if (gotB != gotA || !std::equal(bufferA.get(), bufferA.get() + gotA, bufferB.get())) {
      return Comparison::kDiffer;
    }
    if (gotA == 0) {
      size_t extra = 0;
      if (!fileB->Read(bufferB.get(), 1, &extra)) return Comparison::kBUnreadable;
      return extra == 0 ? Comparison::kSame : Comparison::kDiffer;
    }
    length += static_cast<int64_t>(gotA);
  }
}

// The comment as the destination reads it back: the writer drops what is no character (a lead
// byte at the very end), so the expected text goes through the same writer and reader.
QV::QV_String AsStored(const std::string& comment) {
  QV::BuffArc buffer;
  QV::WriteCommentFile(buffer, QV::QV_String(comment.c_str()));
  QV::QV_String text;
  std::string reason;
  QV::ReadCommentFile(buffer.Bytes(), text, reason);
  return text;
}

// The album title in an album folder's album file; none when the file is missing or damaged.
std::optional<std::string> StoredTitle(const std::string& albumFolder, std::string& reason) {
  QV::FileBuffer file;
  if (!QV::ReadWholeFile((albumFolder + kAlbumFileName).c_str(), file)) {
    reason = "cannot be read";
    return std::nullopt;
  }
  QV::QV_String title;
  if (!QV::ReadAlbumFile(std::string_view(file.data(), static_cast<size_t>(file.size() - 1)), title,
                         reason)) {
    return std::nullopt;
  }
  return std::string(title.TextOrEmpty());
}

// An album folder of the category: "a" and at least five digits.
bool IsAlbumFolderName(const std::string& name) {
  return name.size() >= 6 && name[0] == 'a' &&
         std::all_of(name.begin() + 1, name.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The name of a picture's comment file in its album folder.
std::string CommentFileName(const std::string& fileName) {
  return QV::CommentFileNameOf(QV::QV_String(fileName.c_str())).TextOrEmpty();
}

// The commented pictures of an album by their comment file's name in capitals: names that
// differ only in letter case are one file on the destination's file system.
using CommentSharers = std::map<std::string, std::vector<const HeldPicture*>>;

CommentSharers CommentSharersOf(const HeldAlbum& album) {
  CommentSharers sharers;
  for (const HeldPicture& picture : album.pictures) {
    if (picture.comment.empty()) continue;
    sharers[platform::env().ToUpper(CommentFileName(picture.fileName))].push_back(&picture);
  }
  return sharers;
}

// True when a comment file holds the comment of another of the pictures that need it: their
// comments needed one file and only one could have it.
bool HoldsAnotherPicturesComment(const std::vector<const HeldPicture*>& sharers,
                                 const HeldPicture& picture, const QV::QV_String& stored) {
  for (const HeldPicture* other : sharers) {
    if (other != &picture && stored == AsStored(other->comment)) return true;
  }
  return false;
}

struct FoundAlbum {
  std::string name;    // "a00000"
  std::string folder;  // with a trailing backslash
  std::optional<std::string> title;
  std::string titleProblem;
  std::set<std::string> pictureNames;
  bool matched = false;
};

class Checker {
 public:
  Checker(const std::string& categoryFolder, const std::string& albumListName, CheckResult& result)
      : root_(QV::AddTrailingChar(categoryFolder.c_str(), '\\').TextOrEmpty()),
        albumList_(root_ + albumListName),
        albumListName_(albumListName),
        result_(result) {}

  void Run(const std::vector<HeldAlbum>& albums) {
    if (!QV::FolderExists(root_.c_str())) {
      result_.readable = false;
      return;
    }
    EntryMap entries = Entries(root_);
    for (const auto& [name, entry] : entries) {
      if (entry.attributes.folder && IsAlbumFolderName(name)) {
        foundByName_[name] = found_.size();
        found_.push_back(Find(name));
      } else if (name != albumListName_ || entry.attributes.folder) {
        Report("unexpected: " + root_ + name);
      }
    }
    // A run without albums writes no album list.
    if (!albums.empty() && !entries.count(albumListName_)) {
      Report("missing album list: " + albumList_);
    }
    result_.expectedAlbums = static_cast<int>(albums.size());
    for (const HeldAlbum& album : albums) {
      for (const HeldPicture& picture : album.pictures) {
        ++result_.expectedPictures;
        if (!picture.comment.empty()) ++result_.expectedComments;
        result_.expectedComments += static_cast<int>(picture.otherComments.size());
      }
    }
    CheckAlbumIds(albums.size());
    std::vector<FoundAlbum*> matches = MatchAll(albums);
    for (size_t i = 0; i < albums.size(); ++i) {
      FoundAlbum* album = matches[i];
      if (album == nullptr) {
        Report("missing album: " + albums[i].title + " (from " + albums[i].folder + ")");
        LoseAlbum(albums[i]);
      } else {
        CheckAlbum(albums[i], *album);
      }
    }
    for (const FoundAlbum& album : found_) {
      if (!album.matched) {
        Report("unexpected album: " + album.folder +
               (album.title ? " (" + *album.title + ")" : ""));
      }
    }
  }

 private:
  void Report(const std::string& line) { result_.differences.push_back(line); }

  void Lose(Loss loss) {
    Report(LossLine(loss));
    result_.losses.push_back(std::move(loss));
  }

  // Every picture and comment of an album that was not made.
  void LoseAlbum(const HeldAlbum& album) {
    for (const HeldPicture& picture : album.pictures) {
      Lose({false, picture.path, Shortfall::kPictureNotCopied, "", ""});
      if (!picture.comment.empty()) {
        Lose({true, picture.path, Shortfall::kCommentMissing, "", ""});
      }
      LoseOtherComments(picture, "");
    }
  }

  // Of its records' comments, those the one file could not keep besides the one it carries.
  void LoseOtherComments(const HeldPicture& picture, const std::string& where) {
    for (const extraction::RecordComment& other : picture.otherComments) {
      Lose({true, other.path, Shortfall::kAnotherRecordsComment, where, ""});
    }
  }

  FoundAlbum Find(const std::string& name) {
    FoundAlbum album;
    album.name = name;
    album.folder = root_ + name + "\\";
    album.title = StoredTitle(album.folder, album.titleProblem);
    for (const auto& [picture, entry] : Entries(album.folder + kPictureFolder)) {
      album.pictureNames.insert(picture);
    }
    return album;
  }

  // The album made for each expected one: first, for each, an album of its title (the one at
  // its own number when there is one such, else the one that holds most of its pictures); then,
  // for one still without, whatever album is left at its own number, so that a damaged album
  // file is named as such. An album that was not made takes no other's album: the titles are
  // matched for all before any number is.
  std::vector<FoundAlbum*> MatchAll(const std::vector<HeldAlbum>& albums) {
    std::vector<FoundAlbum*> matches(albums.size(), nullptr);
    for (size_t i = 0; i < albums.size(); ++i) matches[i] = MatchByTitle(albums[i], i);
    for (size_t i = 0; i < albums.size(); ++i) {
      if (matches[i] == nullptr) matches[i] = Claim(Unmatched(AlbumName(i)));
    }
    return matches;
  }

  static std::string AlbumName(size_t index) {
    char name[24];
    std::snprintf(name, sizeof name, "a%05zu", index);
    return name;
  }

  FoundAlbum* Unmatched(const std::string& name) {
    auto found = foundByName_.find(name);
    if (found == foundByName_.end() || found_[found->second].matched) return nullptr;
    return &found_[found->second];
  }

  static FoundAlbum* Claim(FoundAlbum* album) {
    if (album != nullptr) album->matched = true;
    return album;
  }

  FoundAlbum* MatchByTitle(const HeldAlbum& expected, size_t index) {
    FoundAlbum* own = Unmatched(AlbumName(index));
    if (own != nullptr && own->title == expected.title) return Claim(own);
    FoundAlbum* best = nullptr;
    size_t bestShared = 0;
    for (FoundAlbum& album : found_) {
      if (album.matched || album.title != expected.title) continue;
      size_t shared = 0;
      for (const auto& picture : expected.pictures) {
        shared += album.pictureNames.count(picture.fileName);
      }
      if (best == nullptr || shared > bestShared) {
        best = &album;
        bestShared = shared;
      }
    }
    return Claim(best);
  }

  // The list file numbers the albums 0 to n - 1.
  void CheckAlbumIds(size_t count) {
    std::string ids;
    for (size_t i = 0; i < count; ++i) ids += (i == 0 ? "" : ",") + std::to_string(i);
    QV::QV_String stored = QV::ReadIniString("DATA", "IDTBL", albumList_.c_str());
    if (count > 0 && std::string(stored.TextOrEmpty()) != ids) {
      Report("album list: IDTBL is \"" + std::string(stored.TextOrEmpty()) + "\", expected \"" +
             ids + "\": " + albumList_);
    }
  }

  void CheckAlbum(const HeldAlbum& expected, FoundAlbum& album) {
    ++result_.albums;
    if (!album.title) {
      Report("album file " + album.titleProblem + ": " + album.folder + kAlbumFileName);
    } else if (*album.title != expected.title) {
      Report("album file: title is \"" + *album.title + "\", expected \"" + expected.title +
             "\": " + album.folder + kAlbumFileName);
    }
    std::string section = "ID" + album.name.substr(1);
    QV::QV_String listed = QV::ReadIniString(section.c_str(), "TITLE", albumList_.c_str());
    QV::QV_String escaped = QV::EscapeText(expected.title.c_str(), QV::kEscapedCharacters);
    if (listed.IsAbsent()) {
      Report("album list: no title for " + album.name + " (" + expected.title + "): " + albumList_);
    } else if (!(listed == escaped)) {
      Report("album list: title of " + album.name + " is \"" + listed.Text() + "\", expected \"" +
             escaped.TextOrEmpty() + "\": " + albumList_);
    }
    CheckFolders(album.folder);
    CheckPictures(expected, album.folder);
  }

  // The album's folders: DCIM holds only the picture folder, the other two are empty.
  void CheckFolders(const std::string& folder) {
    for (const char* sub : {"DCIM\\", "srcimg\\", "thumbnale\\", kPictureFolder}) {
      if (!QV::FolderExists((folder + sub).c_str())) {
        Report("missing folder: " + folder + sub);
        continue;
      }
      if (std::string(sub) == kPictureFolder) continue;  // checked with the pictures
      for (const auto& [name, entry] : Entries(folder + sub)) {
        if (std::string(sub) == "DCIM\\" && name == "100QVIMG" && entry.attributes.folder) continue;
        Report("unexpected: " + folder + sub + name);
      }
    }
  }

  void CheckPictures(const HeldAlbum& expected, const std::string& folder) {
    std::set<std::string> copies, comments;
    CommentSharers sharers = CommentSharersOf(expected);
    for (const HeldPicture& picture : expected.pictures) {
      copies.insert(picture.fileName);
      CheckCopy(picture, folder + kPictureFolder + picture.fileName);
      std::string commentFile = CommentFileName(picture.fileName);
      LoseOtherComments(picture, folder + commentFile);
      if (picture.comment.empty()) continue;
      comments.insert(commentFile);
      CheckComment(picture, sharers[platform::env().ToUpper(commentFile)], folder + commentFile);
    }
    for (const auto& [name, entry] : Entries(folder + kPictureFolder)) {
      if (!copies.count(name)) Report("unexpected: " + folder + kPictureFolder + name);
    }
    for (const auto& [name, entry] : Entries(folder)) {
      bool known =
          name == kAlbumFileName || comments.count(name) ||
          (entry.attributes.folder && (name == "DCIM" || name == "srcimg" || name == "thumbnale"));
      if (!known) Report("unexpected: " + folder + name);
    }
  }

  void CheckCopy(const HeldPicture& picture, const std::string& copy) {
    int64_t length = 0;
    Comparison comparison = CompareFiles(picture.path, copy, length);
    switch (comparison) {
      case Comparison::kSame:
        ++result_.pictures;
        result_.bytes += length;
        return;
      case Comparison::kDiffer:
        Lose({false, picture.path, Shortfall::kCopyDiffers, copy, ""});
        return;
      case Comparison::kAUnreadable:
      case Comparison::kBUnreadable:
        if (!platform::env().GetAttributes(copy)) {
          Lose({false, picture.path, Shortfall::kPictureNotCopied, copy, ""});
        } else if (comparison == Comparison::kBUnreadable) {
          Lose({false, picture.path, Shortfall::kCopyUnreadable, copy, ""});
        } else {
          // The picture cannot be read now, so its copy cannot be judged: a difference, but
          // not a loss that could be named.
          Report("picture cannot be read to compare: " + picture.path + " (" + copy + ")");
        }
        return;
    }
  }

  void CheckComment(const HeldPicture& picture, const std::vector<const HeldPicture*>& sharers,
                    const std::string& path) {
    QV::FileBuffer file;
    if (!QV::ReadWholeFile(path.c_str(), file)) {
      Lose({true, picture.path, Shortfall::kCommentMissing, path, ""});
      return;
    }
    QV::QV_String stored;
    std::string damage;
    if (!QV::ReadCommentFile(std::string_view(file.data(), static_cast<size_t>(file.size() - 1)),
                             stored, damage)) {
      Lose({true, picture.path, Shortfall::kCommentFileDamaged, path, damage});
    } else if (stored == AsStored(picture.comment)) {
      ++result_.comments;
    } else if (HoldsAnotherPicturesComment(sharers, picture, stored)) {
      Lose({true, picture.path, Shortfall::kCommentSharesFile, path, ""});
    } else {
      Lose({true, picture.path, Shortfall::kCommentDiffers, path, ""});
    }
  }

  std::string root_, albumList_, albumListName_;
  CheckResult& result_;
  std::vector<FoundAlbum> found_;
  // Looked up once or twice for every album: a category of thousands of albums is not walked
  // for each.
  std::unordered_map<std::string, size_t> foundByName_;
};

}  // namespace

std::string LossLine(const Loss& loss) {
  std::string line = std::string(loss.comment ? "lost comment: " : "lost picture: ") +
                     loss.picture + ": " + extraction::ShortfallText(loss.reason);
  if (!loss.detail.empty()) line += ": " + loss.detail;
  if (!loss.where.empty()) line += " (" + loss.where + ")";
  return line;
}

CheckResult CheckMigration(const std::string& categoryFolder,
                           const std::vector<extraction::HeldAlbum>& albums,
                           const std::string& albumListName) {
  CheckResult result;
  Checker(categoryFolder, albumListName, result).Run(albums);
  return result;
}

}  // namespace migration_check
