#include "extraction/work_area.h"

#include "extraction/extraction_context.h"
#include "extraction/path_helpers.h"
#include "extraction/picture_records.h"
#include "extraction/record_name.h"
#include "platform/env.h"

namespace extraction {

std::string WorkFolderOf(const std::string& photoBoxPath) {
  return DirectoryOf(photoBoxPath) + "_tmp";
}

std::string RecordTextPath(const std::string& photoBoxPath, const std::string& recordName) {
  return WorkFolderOf(photoBoxPath) + "\\" + recordName + ".txt";
}

std::string ListLine(bool hasText, const std::string& photoBoxFolder,
                     const std::string& recordName) {
  return (hasText ? "1," : "0,") + photoBoxFolder + recordName + "\r\n";
}

bool WriteRecordText(const std::string& path, const std::string& text) {
  platform::Env& env = platform::env();
  auto file = env.OpenFile(path, platform::OpenMode::kCreate);
  if (!file) return false;
  bool written = text.empty() || file->Write(text.data(), text.size());
  if (file->Close() && written) return true;
  env.RemoveFile(path);
  return false;
}

namespace {

enum class WorkFolderState { kMissing, kReady, kLink };

// Makes the work folder; all boxes of a folder share it, so it may exist already. A link of that
// name was not made by the extraction and leads elsewhere: no record text goes through it.
WorkFolderState MakeWorkFolder(const std::string& workFolder) {
  platform::Env& env = platform::env();
  if (env.MakeFolder(workFolder)) return WorkFolderState::kReady;
  auto attributes = env.GetAttributes(workFolder);
  if (attributes && attributes->link) return WorkFolderState::kLink;
  return attributes && attributes->folder ? WorkFolderState::kReady : WorkFolderState::kMissing;
}

// Whether the record's picture is there. A look-up that fails for another reason than a missing
// file may pass (a file held for a moment by a virus scanner): the picture is looked at once more
// before it is passed over.
bool IsPictureThere(const std::string& path) {
  PathKind kind = GetPathKind(path);
  if (kind == PathKind::Unreadable) kind = GetPathKind(path);
  return kind == PathKind::File;
}

// The extraction of one photo box, record by record.
class BoxExtraction {
 public:
  BoxExtraction(const std::string& path, std::vector<std::string>& listLines)
      : path_(path), folder_(DirectoryOf(path)), listLines_(listLines) {}

  // Writes the record's text and gives its picture a list line. False when the converter would
  // take the picture as commented but its text is not in the work area: the comment would be
  // dropped without a word, so the box fails as a whole.
  bool Take(PictureRecord record) {
    // A slash separates folders as a backslash does; the converter cuts lines at backslashes.
    record.name = WithBackslashes(record.name);
    RecordNamePlace place = PlaceOfRecordName(record.name);
    if (place == RecordNamePlace::kOutsideFolder) return true;  // neither written nor read
    bool textWritten = record.hasText && WriteText(record);
    if (!IsPictureThere(folder_ + record.name)) return true;
    if (record.hasText && !textWritten && place == RecordNamePlace::kInFolder) return false;
    listLines_.push_back(ListLine(record.hasText, folder_, record.name));
    return true;
  }

 private:
  // The work folder is made before the first text. Once it is there the file system is not asked
  // again for every record; nor once it has proved a link, through which nothing is written.
  // A name with a sub-folder aims below the work folder, where no folder exists: then nothing is
  // written and the converter finds no text, as it expects.
  bool WriteText(const PictureRecord& record) {
    if (workFolder_ == WorkFolderState::kMissing) workFolder_ = MakeWorkFolder(WorkFolderOf(path_));
    if (workFolder_ == WorkFolderState::kLink) return false;
    return WriteRecordText(RecordTextPath(path_, record.name), record.text);
  }

  const std::string& path_;
  const std::string folder_;
  std::vector<std::string>& listLines_;
  WorkFolderState workFolder_ = WorkFolderState::kMissing;
};

}  // namespace

bool ExtractionContext::ExtractPhotoBox(const std::string& path) {
  BoxExtraction box(path, listLines);
  bool commentLost = false;
  bool opened = ReadPictureRecords(path, [&](const PictureRecord& record) {
    if (!commentLost) commentLost = !box.Take(record);
  });
  return opened && !commentLost;
}

}  // namespace extraction
