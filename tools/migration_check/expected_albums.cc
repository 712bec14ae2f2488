#include "tools/migration_check/expected_albums.h"

#include <map>
#include <unordered_map>

#include "converter/text_functions.h"
#include "extraction/path_helpers.h"
#include "extraction/picture_records.h"
#include "extraction/record_name.h"
#include "extraction/work_area.h"

namespace migration_check {
namespace {

// One line of the list file the extraction writes.
struct ListLine {
  bool hasText;
  std::string picturePath;
};

// What the extraction leaves: the list lines and the record text files by path. A later record
// text replaces an earlier one of the same path, as the file on disk would be replaced.
struct WorkArea {
  std::vector<ListLine> lines;
  std::map<std::string, std::string> texts;
};

bool Extract(const std::string& photoBox, WorkArea& area) {
  std::string folder = extraction::DirectoryOf(photoBox);
  return extraction::ReadPictureRecords(photoBox, [&](const extraction::PictureRecord& record) {
    extraction::RecordNamePlace place = extraction::PlaceOfRecordName(record.name);
    if (place == extraction::RecordNamePlace::kOutsideFolder) return;
    // A name with a sub-folder aims below the work folder, where there is no folder to hold
    // the text, so only plain names leave one.
    if (record.hasText && place == extraction::RecordNamePlace::kInFolder) {
      area.texts[extraction::RecordTextPath(photoBox, record.name)] = record.text;
    }
    if (extraction::GetPathKind(folder + record.name) == extraction::PathKind::File) {
      area.lines.push_back({record.hasText, folder + record.name});
    }
  });
}

// The converter's reading of one line: a picture path of at least three parts whose file and
// folder names are not empty; its comment only for the flag 1, from beside its own folder.
void AddToAlbums(const ListLine& line, const WorkArea& area, ExpectedMigration& migration,
                 std::unordered_map<std::string, size_t>& albumOfFolder) {
  QV::StringArray pieces = QV::SplitText(line.picturePath.c_str(), '\\');
  int32_t n = pieces.Count();
  if (n < 3 || pieces[n - 1].IsAbsent() || pieces[n - 2].IsAbsent()) return;
  std::string folder = QV::ParentPath(line.picturePath.c_str()).TextOrEmpty();
  std::string fileName = pieces[n - 1].Text();
  ExpectedPicture picture{line.picturePath, fileName, std::nullopt};
  if (line.hasText) {
    auto text = area.texts.find(folder + "_tmp\\" + fileName + ".txt");
    if (text != area.texts.end()) picture.comment = text->second;
  }
  auto [album, added] = albumOfFolder.try_emplace(folder, migration.albums.size());
  if (added) migration.albums.push_back({pieces[n - 2].Text(), folder, {}});
  migration.albums[album->second].pictures.push_back(std::move(picture));
}

}  // namespace

ExpectedMigration ExpectAlbums(const std::vector<std::string>& photoBoxFiles) {
  ExpectedMigration migration;
  WorkArea area;
  for (const std::string& photoBox : photoBoxFiles) {
    if (!Extract(photoBox, area)) {
      migration.unreadable = photoBox;
      return migration;
    }
  }
  std::unordered_map<std::string, size_t> albumOfFolder;
  for (const ListLine& line : area.lines) AddToAlbums(line, area, migration, albumOfFolder);
  return migration;
}

}  // namespace migration_check
