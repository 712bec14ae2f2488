#include "extraction/work_area.h"

#include "extraction/extraction_context.h"
#include "extraction/made_work_folders.h"
#include "extraction/path_helpers.h"
#include "extraction/picture_records.h"
#include "extraction/record_name.h"
#include "include/carried_comment.h"
#include "include/run_account.h"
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

std::string CarriedCommentLine(const std::string& photoBoxFolder, const std::string& recordName,
                               const std::string& comment) {
  return std::string{carried_comment::kFlag, ','} + photoBoxFolder + recordName +
         carried_comment::kSeparator + carried_comment::Escape(comment) + "\r\n";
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
  BoxExtraction(const std::string& path, std::vector<std::string>& listLines,
                run_account::Box& account)
      : path_(path), folder_(DirectoryOf(path)), listLines_(listLines), account_(account) {}

  // Writes the record's text and gives its picture a list line. A comment that has no record
  // text file of the run's own goes into the line itself, so that no comment is lost for want
  // of a work folder. A record that gets no line goes into the account with the reason.
  void Take(PictureRecord record) {
    // A slash separates folders as a backslash does; the converter cuts lines at backslashes.
    record.name = WithBackslashes(record.name);
    RecordNamePlace place = PlaceOfRecordName(record.name);
    if (place == RecordNamePlace::kOutsideFolder) {  // neither written nor read
      account_.left.push_back({run_account::LeftReason::kNameRefused, record.name});
      return;
    }
    bool textWritten = record.hasText && place == RecordNamePlace::kInFolder && WriteText(record);
    if (!IsPictureThere(folder_ + record.name)) {
      account_.left.push_back({run_account::LeftReason::kPictureFileMissing, record.name});
      return;
    }
    if (record.hasText && !textWritten) {
      listLines_.push_back(CarriedCommentLine(folder_, record.name, record.text));
    } else {
      listLines_.push_back(ListLine(record.hasText, folder_, record.name));
    }
    ++account_.lines;
  }

 private:
  // The work folder is made before the first text, and only a folder this process made is
  // written into: a "_tmp" that was there before (the user's own, or a link leading elsewhere)
  // keeps its files. A picture in a sub-folder gets no record text file: the converter looks
  // for one in a work folder inside that sub-folder, so its comment travels in its line.
  bool WriteText(const PictureRecord& record) {
    if (!workFolderAsked_) {
      workFolderOurs_ = MadeWorkFolders::OfThisProcess().Make(WorkFolderOf(path_));
      workFolderAsked_ = true;
    }
    if (!workFolderOurs_) return false;
    std::string textPath = RecordTextPath(path_, record.name);
    MadeWorkFolders::OfThisProcess().AddFile(textPath);
    return WriteRecordText(textPath, record.text);
  }

  const std::string& path_;
  const std::string folder_;
  std::vector<std::string>& listLines_;
  run_account::Box& account_;
  bool workFolderAsked_ = false;
  bool workFolderOurs_ = false;
};

}  // namespace

bool ExtractionContext::ExtractPhotoBox(const std::string& path) {
  account.push_back({path, run_account::BoxState::kExtracted, 0, {}});
  BoxExtraction box(path, listLines, account.back());
  if (ReadPictureRecords(path, [&](const PictureRecord& record) { box.Take(record); })) {
    return true;
  }
  account.back().state = run_account::BoxState::kUnreadable;
  return false;
}

}  // namespace extraction
