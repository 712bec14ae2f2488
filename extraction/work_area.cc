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

}  // namespace

bool ExtractionContext::ExtractPhotoBox(const std::string& path) {
  std::string folder = DirectoryOf(path);
  std::string workFolder = WorkFolderOf(path);
  // Made before the first text. Once it is there the file system is not asked again for every
  // record; nor once it has proved a link.
  WorkFolderState workFolderState = WorkFolderState::kMissing;
  bool commentLost = false;
  bool opened = ReadPictureRecords(path, [&](const PictureRecord& record) {
    if (commentLost) return;  // the box fails as a whole
    RecordNamePlace place = PlaceOfRecordName(record.name);
    if (place == RecordNamePlace::kOutsideFolder) return;  // neither written nor read
    bool textWritten = false;
    if (record.hasText) {
      if (workFolderState == WorkFolderState::kMissing) {
        workFolderState = MakeWorkFolder(workFolder);
      }
      // A name with a sub-folder aims below the work folder, where no folder exists: then
      // nothing is written and the converter finds no text, as it expects.
      // Nothing goes through a link in the work folder's place: the comment counts as not written.
      if (workFolderState != WorkFolderState::kLink) {
        textWritten = WriteRecordText(RecordTextPath(path, record.name), record.text);
      }
    }
    // A look-up that fails for another reason than a missing file may pass (a file held for a
    // moment by a virus scanner): the picture is looked at once more before it is passed over.
    PathKind kind = GetPathKind(folder + record.name);
    if (kind == PathKind::Unreadable) kind = GetPathKind(folder + record.name);
    if (kind == PathKind::File) {
      // A picture that the converter will take, flagged as commented, whose text is not in the
      // work area: its comment would be dropped without a word. The box is not extracted.
      if (record.hasText && !textWritten && place == RecordNamePlace::kInFolder) {
        commentLost = true;
        return;
      }
      listLines.push_back(ListLine(record.hasText, folder, record.name));
    }
  });
  return opened && !commentLost;
}

}  // namespace extraction
