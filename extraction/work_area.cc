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

bool ExtractionContext::ExtractPhotoBox(const std::string& path) {
  platform::Env& env = platform::env();
  std::string folder = DirectoryOf(path);
  return ReadPictureRecords(path, [&](const PictureRecord& record) {
    RecordNamePlace place = PlaceOfRecordName(record.name);
    if (place == RecordNamePlace::kOutsideFolder) return;  // neither written nor read
    if (record.hasText) {
      env.MakeFolder(WorkFolderOf(path));  // it may exist already: all boxes of a folder share it
      // A name with a sub-folder aims below the work folder, where no folder exists: then
      // nothing is written and the converter finds no text, as it expects.
      WriteRecordText(RecordTextPath(path, record.name), record.text);
    }
    if (GetPathKind(folder + record.name) == PathKind::File) {
      listLines.push_back(ListLine(record.hasText, folder, record.name));
    }
  });
}

}  // namespace extraction
