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

void WriteRecordText(const std::string& path, const std::string& text) {
  platform::Env& env = platform::env();
  auto file = env.OpenFile(path, platform::OpenMode::kCreate);
  if (!file) return;
  bool written = text.empty() || file->Write(text.data(), text.size());
  if (!file->Close() || !written) env.RemoveFile(path);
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
  return ReadPictureRecords(path, [&](const PictureRecord& record) {
    RecordNamePlace place = PlaceOfRecordName(record.name);
    if (place == RecordNamePlace::kOutsideFolder) return;  // neither written nor read
    if (record.hasText) {
      if (workFolderState == WorkFolderState::kMissing) {
        workFolderState = MakeWorkFolder(workFolder);
      }
      // A name with a sub-folder aims below the work folder, where no folder exists: then
      // nothing is written and the converter finds no text, as it expects.
      if (workFolderState != WorkFolderState::kLink) {
        WriteRecordText(RecordTextPath(path, record.name), record.text);
      }
    }
    if (GetPathKind(folder + record.name) == PathKind::File) {
      listLines.push_back(ListLine(record.hasText, folder, record.name));
    }
  });
}

}  // namespace extraction
