#include "converter/conversion_driver.h"

#include <cstdint>
#include <optional>
#include <string>

#include "albumstore/category_folder.h"
#include "albumstore/move_dir_thread.h"
#include "converter/album_table_builder.h"
#include "converter/category_registration.h"
#include "converter/extraction_account.h"
#include "converter/failure_detail.h"
#include "converter/migration_history.h"
#include "converter/migration_plan.h"
#include "converter/migration_report.h"
#include "converter/room_check.h"
#include "converter/unfinished_category.h"
#include "include/plmr_data_conv.h"
#include "platform/env.h"
#include "runtime/dlg_progress.h"
#include "runtime/file_utils.h"
#include "runtime/messages.h"
#include "runtime/settings.h"
#include "runtime/text_functions.h"

namespace QV {
namespace {

constexpr int32_t kProgressMaximum = 100;

// The list file of one run, and whether it stays afterwards.
struct ListFile {
  QV_String path;
  bool keep = false;

  void RemoveUnlessKept() const {
    if (!keep) RemoveFile(path.Text());
  }
};

// A fixed path from the settings wins; it is read first, so that no temporary file is made for
// nothing and left behind.
ListFile ChooseListFile() {
  ListFile list;
  list.path = ReadSetting("SYSTEM", "TmpLogFileName");
  if (!list.path.IsAbsent()) {
    list.keep = true;
    return list;
  }
  platform::Env& env = platform::env();
  std::string folder = env.TempFolder();
  if (folder.empty()) folder = kFallbackTempFolder;
  std::optional<std::string> made = env.CreateTempFile(folder, kListFilePrefix);
  std::string path = made ? *made : folder + kFallbackListFileName;
  list.path = QV_String(path.c_str());
  return list;
}

// Runs the worker under the progress window and answers its result once its thread has ended.
// How the album conversion ended, and after a failure what it failed on and why.
struct Conversion {
  int32_t result = MoveDirThread::kNotRun;
  QV_String failureDetail;  // absent when nothing is known
};

Conversion ConvertAlbums(void* parent, const AlbumTable& table, const QV_String& categoryFolder) {
  MoveDirThread worker;
  worker.albums = table;
  worker.categoryPath = StripTrailingChar(categoryFolder.Text(), '\\');
  worker.result = MoveDirThread::kNotRun;
  worker.notifyDone = true;
  worker.countTexts = ProgressCountTexts::FromSettings();

  CDlgProgress dialog(QV_String(""), QV_String(""), kProgressMaximum, parent, &worker, true);
  worker.SetProgressDialog(&dialog);
  dialog.SetTitle(ReadSetting("DIALOG", "MAINCOPY_PROGRESSTITLE"));
  dialog.SetMessage(worker.countTexts.intro);  // the first line of the count's, read once
  dialog.SetStopText(ReadSetting("DIALOG", "MAINCOPY_PROGRESSSTOPBUTTON"));
  dialog.DoModal();
  // The window may have closed before the worker finished; its result, the folders it writes
  // and the window it reports to are the worker's until its thread has ended.
  worker.StopAndWait();
  Conversion conversion{worker.result};
  if (worker.result == MoveDirThread::kFailed) {
    conversion.failureDetail = FailureDetail(worker.failedAt, worker.failureReason);
  }
  return conversion;
}

const char* FailureMessageKey(int32_t result) {
  switch (result) {
    case MoveDirThread::kNoAlbums:
      return "ERR_MAINCOPYNODIRENTRY";
    case MoveDirThread::kStopped:
      return "ERR_MAINCOPYSTOPPED";
    default:
      return "ERR_MAINCOPY";
  }
}

// The message of a key, and after an empty line the detail, when there is one. A settings file
// kept from an earlier version may lack a newer message: the general one stands in for it.
QV_String WithDetail(const char* messageKey, const char* fallbackKey, const QV_String& detail) {
  QV_String text = MessageText(messageKey, fallbackKey);
  if (!detail.IsAbsent()) {
    text.Append("\n\n");
    text.Append(detail);
  }
  return text;
}

// Shows the failure and answers its text for the report.
QV_String ReportFailure(const char* messageKey, const QV_String& detail,
                        const QV_String& categoryFolder) {
  RemoveTree(categoryFolder.Text());
  QV_String text = WithDetail(messageKey, "ERR_MAINCOPY", detail);
  ShowWarning(text);
  // Once more after the box: whatever held a file of the folder open may have let go meanwhile.
  RemoveTree(categoryFolder.Text());
  return text;
}

// The photo box that could not be read, named after the message when it is known.
QV_String SourceErrorText(const QV_String& photoBox) {
  QV_String detail;
  if (!photoBox.IsAbsent()) {
    detail = FormatTemplate(MessageText("ERR_SRCDATAREADINGAT", "ERR_SRCDATAREADINGAT"),
                            photoBox.Text());
  }
  return WithDetail("ERR_SRCDATAREADING", "ERR_SRCDATAREADING", detail);
}

QV_String Warn(const QV_String& text) {
  ShowWarning(text);
  return text;
}

}  // namespace

bool RunConversion(void* parent, const DestinationPaths& paths, ExtractionLibrary& library) {
  RemoveUnfinishedCategory(CategoryFilePath(paths));
  ListFile list = ChooseListFile();

  int started = library.Start(list.path.Text());
  if (started == ListCancelled) {  // nothing was extracted, so there is nothing to clean
    list.RemoveUnlessKept();
    return false;
  }
  MigrationReport report(TakeExtractionAccount());
  // Every way out from here goes through Clean, which removes what the library left in its own
  // folder. A run the user called off before anything was made ends as a cancel of the list
  // does, without a report; any other says in its report why nothing was migrated.
  auto calledOff = [&] {
    library.Clean();
    list.RemoveUnlessKept();
    return false;
  };
  auto earlyExit = [&](const QV_String& why) {
    report.WriteNothingMigrated(why);
    return calledOff();
  };
  if (started == SourceError) return earlyExit(Warn(SourceErrorText(report.UnreadablePhotoBox())));
  if (started == ExtractionCancelled) {
    return earlyExit(ReportText("CANCELLED", "The search of the photo boxes was cancelled."));
  }

  // The list file is the extraction's result as much as its code: what cannot be read of it is
  // reported as the source data that could not be read, and nothing is made from half of it.
  FileBuffer listFile;
  if (!ReadWholeFile(list.path.Text(), listFile)) return earlyExit(Warn(SourceErrorText({})));
  // Photo boxes migrated before into this destination are left out when the user says so: a
  // second copy of every picture is rarely what a second run is for.
  std::vector<std::string> leaveOut =
      AskWhichToLeaveOut(EarlierMigrations(paths, report.PhotoBoxes()));
  // The list file carries every comment: it is copied only when some of it goes.
  std::string keptLines;
  const char* listText = listFile.data();
  if (!leaveOut.empty()) {
    keptLines = report.LeaveOut(leaveOut, listText);
    listText = keptLines.c_str();
    if (report.PhotoBoxCount() == 0) {
      ShowMessage("NOTHINGNEW");
      return calledOff();
    }
  }
  bool allCommentsRead = true;
  AlbumTable table = BuildAlbumTable(listText, &allCommentsRead);
  if (!allCommentsRead) return earlyExit(Warn(SourceErrorText({})));
  // Asked before anything is made in the destination: a disk that fills midway would cost the
  // user the whole wait and a roll-back.
  RoomNeeded room = RoomNeededFor(table);
  report.SetConversion(listText, table, room.pictures);
  QV_String shortOfRoom = ShortOfRoom(room, paths.dataFolder.TextOrEmpty());
  if (!shortOfRoom.IsAbsent()) return earlyExit(Warn(shortOfRoom));
  if (!ConfirmPlan(PlanOf(table, room, report.PhotoBoxCount(), paths.dataFolder))) {
    return calledOff();
  }
  int32_t categoryNumber = -1;
  QV_String categoryFolder = CreateCategoryFolder(paths.dataFolder.TextOrEmpty(),
                                                  ListedCategoryNumbers(paths), categoryNumber);
  if (categoryFolder.IsAbsent()) {  // the user has been told why
    return earlyExit(
        ReportText("NOCATEGORYFOLDER", "The new category's folder could not be made."));
  }

  RecordUnfinishedCategory(categoryFolder, CategoryFilePath(paths));
  Conversion conversion = ConvertAlbums(parent, table, categoryFolder);
  const char* failure =
      conversion.result == MoveDirThread::kDone ? nullptr : FailureMessageKey(conversion.result);
  // Albums the destination does not list cannot be found: a category that cannot be registered
  // is taken back like one that could not be made.
  QV_String title;
  // The record of the unfinished category is closed, and the migration recorded, as soon as the
  // category is listed, before any message: a session that ends while one is up must leave
  // neither a record of a category that is registered nor a migration unrecorded.
  auto closeRecord = [&] { CloseUnfinishedCategory(categoryFolder); };
  auto registered = [&] {
    closeRecord();
    RecordMigration(paths, categoryNumber, report.PhotoBoxes());
  };
  if (failure == nullptr && !RegisterCategory(paths, categoryNumber, &title, registered)) {
    failure = kRegistrationFailedKey;
  }
  QV_String why;
  if (failure != nullptr) why = ReportFailure(failure, conversion.failureDetail, categoryFolder);
  if (failure != nullptr && !FolderExists(categoryFolder.Text())) closeRecord();
  library.Clean();
  list.RemoveUnlessKept();
  if (failure != nullptr) {
    report.WriteNothingMigrated(why);
    return false;
  }
  report.ShowWhatWasLeft(report.WriteMigrated(title));
  return true;
}

}  // namespace QV
