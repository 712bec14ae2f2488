#include "extraction/collection_contents.h"

#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "extraction/path_helpers.h"
#include "extraction/picture_records.h"
#include "extraction/record_name.h"
#include "platform/env.h"
#include "platform/path_escape.h"

namespace extraction {
namespace {

// A folder's last name; a drive's root, which has none, goes by its drive ("D:"). A character the
// code page cannot spell is shown as the migration's titles show it.
std::string TitleOf(const std::string& folder) {
  std::string withoutSeparator = folder.substr(0, folder.size() - 1);
  std::string name = FileNameOf(withoutSeparator);
  return platform::TitleOfName(name.empty() ? withoutSeparator : name);
}

class ContentsReader {
 public:
  void Read(const std::string& photoBoxFile) {
    PhotoBoxContents box;
    box.path = FullPath(photoBoxFile);
    std::string folder = DirectoryOf(box.path);
    box.opened = ReadPictureRecords(box.path, [&](const PictureRecord& record) {
      box.records.push_back(Take(box.path, folder, record));
    });
    contents_.photoBoxes.push_back(std::move(box));
  }

  CollectionContents Contents() && {
    for (HeldAlbum& album : contents_.albums) {
      for (HeldPicture& picture : album.pictures) SettleComment(picture);
    }
    return std::move(contents_);
  }

 private:
  RecordContents Take(const std::string& photoBox, const std::string& folder,
                      const PictureRecord& record) {
    RecordNamePlace place = PlaceOfRecordName(record.name);
    if (place != RecordNamePlace::kInFolder && place != RecordNamePlace::kInSubFolder) {
      return {record.name, "", Shortfall::kNameRefused};
    }
    std::string path = FullPath(folder + record.name);
    if (GetPathKind(path) != PathKind::File) {
      return {record.name, path, Shortfall::kPictureFileMissing};
    }
    HeldPicture& picture = PictureAt(path);
    if (record.hasText && !record.text.empty()) {
      // Every comment is kept until the last is known; SettleComment sorts them.
      picture.otherComments.push_back({path, record.text});
      picture.commentPhotoBox = photoBox;
      picture.commentRecord = record.name;
    }
    return {record.name, path, std::nullopt};
  }

  // The last comment is the one to carry; of the others, one with its text loses nothing, and
  // each other text is lost once, with the first record that gives it.
  static void SettleComment(HeldPicture& picture) {
    std::vector<RecordComment>& others = picture.otherComments;
    if (others.empty()) return;
    picture.comment = std::move(others.back().text);
    others.pop_back();
    std::unordered_set<std::string> seen = {picture.comment};
    std::erase_if(others,
                  [&](const RecordComment& other) { return !seen.insert(other.text).second; });
  }

  HeldPicture& PictureAt(const std::string& path) {
    auto [picture, added] = pictureAt_.try_emplace(platform::env().ToUpper(path));
    if (added) {
      std::string folder = DirectoryOf(path);
      auto [album, newAlbum] = albumOf_.try_emplace(folder, contents_.albums.size());
      if (newAlbum) contents_.albums.push_back({TitleOf(folder), folder, {}});
      std::vector<HeldPicture>& pictures = contents_.albums[album->second].pictures;
      picture->second = {album->second, pictures.size()};
      HeldPicture held;
      held.path = path;
      held.fileName = FileNameOf(path);
      pictures.push_back(std::move(held));
    }
    auto [album, index] = picture->second;
    return contents_.albums[album].pictures[index];
  }

  CollectionContents contents_;
  // Folder to album, compared byte for byte, and picture path in capitals to album and place in
  // it.
  std::unordered_map<std::string, size_t> albumOf_;
  std::unordered_map<std::string, std::pair<size_t, size_t>> pictureAt_;
};

}  // namespace

CollectionContents ReadCollectionContents(const std::vector<std::string>& photoBoxFiles) {
  ContentsReader reader;
  for (const std::string& file : photoBoxFiles) reader.Read(file);
  return std::move(reader).Contents();
}

}  // namespace extraction
