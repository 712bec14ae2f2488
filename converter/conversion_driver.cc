#include "converter/conversion_driver.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "albumstore/category_folder.h"
#include "albumstore/move_dir_thread.h"
#include "converter/album_table_builder.h"
#include "converter/category_registration.h"
#include "converter/earlier_lines.h"
#include "converter/end_messages.h"
#include "converter/extraction_account.h"
#include "converter/failure_detail.h"
#include "converter/migration_account.h"
#include "converter/migration_history.h"
#include "converter/migration_plan.h"
#include "converter/migration_report.h"
#include "converter/picture_facts.h"
#include "converter/room_check.h"
#include "converter/run_leftovers.h"
#include "converter/unfinished_category.h"
#include "converter/unreachable_folders.h"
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

// Runs the worker under the progress window and answers its result once its thread has ended.
// How the album conversion ended, and after a failure what it failed on and why.
struct Conversion {
  int32_t result = MoveDirThread::kNotRun;
  QV_String failureDetail;  // absent when nothing is known
  std::vector<NotCopiedPicture> notCopied;
};

Conversion ConvertAlbums(void* parent, const AlbumTable& table, uint64_t pictureBytes,
                         const QV_String& categoryFolder) {
  MoveDirThread worker;
  worker.albums = table;
  worker.pictureBytes = pictureBytes;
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
  Conversion conversion{worker.result, QV_String(), std::move(worker.notCopied)};
  if (worker.result == MoveDirThread::kFailed || worker.result == MoveDirThread::kSourceGone) {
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
    case MoveDirThread::kSourceGone:
      return "ERR_MAINCOPYSOURCEGONE";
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

// How a phase of the run ends it, or lets it go on. A phase shows the user what it has to say
// itself (its warning, its question); the outcome carries why nothing was migrated, for the
// report.
struct Outcome {
  enum class Kind {
    kGoesOn,
    kCalledOff,        // by the user before anything was made: no report, as a cancel of the list
    kNothingMigrated,  // the report says why
  };
  Kind kind = Kind::kGoesOn;
  QV_String why;

  static Outcome GoesOn() { return {}; }
  static Outcome CalledOff() { return {Kind::kCalledOff, {}}; }
  static Outcome NothingMigrated(const QV_String& why) { return {Kind::kNothingMigrated, why}; }
};

// What the phases of one run hand on to each other.
struct Run {
  Run(void* parent, const DestinationPaths& paths, MigrationAccount account)
      : parent(parent), paths(paths), account(std::move(account)) {}

  void* parent;  // owns the progress window, if any
  const DestinationPaths& paths;
  MigrationAccount account;
  FileBuffer listFile;
  std::string keptLines;      // the list file's lines that stay, once photo boxes are left out
  std::string_view listText;  // the lines the run migrates
  AlbumTable table;
  RoomNeeded room;
  QV_String categoryFolder;
  int32_t categoryNumber = -1;
  QV_String title;          // the registered category's
  FolderListings listings;  // of the pictures' folders, each listed once
};

// The pictures that came over, as the record of migrations keeps them.
std::vector<MigratedPicture> MigratedPictures(Run& run) {
  std::vector<MigratedPicture> pictures;
  for (const AlbumEntry& album : run.table) {
    for (const PictureEntry& picture : album.pictures) {
      std::string path = picture.sourcePath.TextOrEmpty();
      const MigrationAccount::PictureFate* fate = run.account.FateOf(path);
      if (fate != nullptr && fate->notCopied) continue;
      std::optional<PictureFacts> facts = run.listings.FactsOf(path);
      if (!facts) continue;
      std::optional<std::string_view> comment;
      if (!picture.comment.IsAbsent()) {
        comment = std::string_view(picture.comment.Text(), picture.comment.Length());
      }
      pictures.push_back({path, *facts, CommentDigest(comment), album.title.TextOrEmpty()});
    }
  }
  return pictures;
}

// What Start answered, and the list file it wrote.
Outcome Extracted(Run& run, int started, const QV_String& listPath) {
  if (started == SourceError) {
    return Outcome::NothingMigrated(Warn(SourceErrorText(run.account.UnreadablePhotoBox())));
  }
  if (started == ExtractionCancelled) {
    return Outcome::NothingMigrated(
        ReportText("CANCELLED", "The search of the photo boxes was cancelled."));
  }
  // The list file is the extraction's result as much as its code: what cannot be read of it is
  // reported as the source data that could not be read, and nothing is made from half of it.
  if (!ReadWholeFile(listPath.Text(), run.listFile)) {
    return Outcome::NothingMigrated(Warn(SourceErrorText({})));
  }
  run.listText =
      std::string_view(run.listFile.data(), static_cast<size_t>(run.listFile.size() - 1));
  return Outcome::GoesOn();
}

// Photo boxes the source product names but discovery could not reach are named, and the run goes
// on without them when the user says so.
Outcome LookAround(Run& run) {
  if (!GoOnWithoutUnreachableFolders(run.account.UnreachableFolders())) {
    return Outcome::CalledOff();
  }
  return Outcome::GoesOn();
}

// Pictures migrated before into this destination, unchanged and with the same comment, are
// left out when the user says so: a second copy of every picture is rarely what a second run is
// for, and the pictures added or changed since are what it is for.
Outcome LookBack(Run& run) {
  EarlierPictures earlier = EarlierPicturesIn(run.paths);
  if (earlier.empty()) return Outcome::GoesOn();
  EarlierLines lines = FindEarlierLines(earlier, run.account, run.listText, run.listings);
  if (!AskToLeaveOutEarlier(lines.boxes, lines.earlier, lines.fresh)) return Outcome::GoesOn();
  // The list file carries every comment: it is copied only when some of it goes.
  run.keptLines = run.account.LeaveOut(lines.marks, run.listText);
  run.listText = run.keptLines;
  if (lines.fresh == 0) {
    // Nothing went wrong: every picture came over before, and the user is told so without a
    // warning.
    ShowInformation(ReadSetting("MESSAGE", "NOTHINGNEW"));
    return Outcome::CalledOff();
  }
  return Outcome::GoesOn();
}

// The albums, the room they need and the plan the user confirms, all before anything is made in
// the destination: a disk that fills midway would cost the user the whole wait and a roll-back.
Outcome Plan(Run& run) {
  bool allCommentsRead = true;
  run.table = BuildAlbumTable(run.listText, &allCommentsRead);
  if (!allCommentsRead) return Outcome::NothingMigrated(Warn(SourceErrorText({})));
  run.room = RoomNeededFor(run.table, run.listings);
  run.account.SetConversion(run.listText, run.table, run.room.pictures);
  QV_String shortOfRoom = ShortOfRoom(run.room, run.paths.dataFolder.TextOrEmpty());
  if (!shortOfRoom.IsAbsent()) return Outcome::NothingMigrated(Warn(shortOfRoom));
  MigrationPlan plan =
      PlanOf(run.table, run.room, run.account.PhotoBoxCount(), run.paths.dataFolder);
  plan.migratedBefore = run.account.MigratedBefore();
  if (!ConfirmPlan(plan)) return Outcome::CalledOff();
  return Outcome::GoesOn();
}

// After a failure the category goes, the user is told, and the record of the unfinished
// category is closed once its folder is gone.
Outcome TakeBack(const Run& run, const char* messageKey, const QV_String& detail) {
  QV_String why = ReportFailure(messageKey, detail, run.categoryFolder);
  if (!FolderExists(run.categoryFolder.Text())) CloseUnfinishedCategory(run.categoryFolder);
  return Outcome::NothingMigrated(why);
}

// A new category folder, recorded as unfinished while the album worker fills it.
Outcome Convert(Run& run) {
  run.categoryFolder = CreateCategoryFolder(run.paths.dataFolder.TextOrEmpty(),
                                            ListedCategoryNumbers(run.paths), run.categoryNumber);
  if (run.categoryFolder.IsAbsent()) {  // the user has been told why
    return Outcome::NothingMigrated(
        ReportText("NOCATEGORYFOLDER", "The new category's folder could not be made."));
  }
  RecordUnfinishedCategory(run.categoryFolder, CategoryFilePath(run.paths));
  Conversion conversion =
      ConvertAlbums(run.parent, run.table, run.room.pictures, run.categoryFolder);
  if (conversion.result != MoveDirThread::kDone) {
    return TakeBack(run, FailureMessageKey(conversion.result), conversion.failureDetail);
  }
  run.account.SetNotCopied(conversion.notCopied, run.table);
  return Outcome::GoesOn();
}

// Albums the destination does not list cannot be found: a category that cannot be registered is
// taken back like one that could not be made. The record of the unfinished category is closed,
// and the migration recorded, as soon as the category is listed, before any message: a session
// that ends while one is up must leave neither a record of a category that is registered nor a
// migration unrecorded.
Outcome Register(Run& run) {
  auto listed = [&run] {
    CloseUnfinishedCategory(run.categoryFolder);
    RecordMigration(run.paths, run.categoryNumber, run.title.TextOrEmpty(), MigratedPictures(run));
  };
  if (!RegisterCategory(run.paths, run.categoryNumber, &run.title, listed,
                        WhatCameOver(run.account))) {
    return TakeBack(run, kRegistrationFailedKey, QV_String());
  }
  return Outcome::GoesOn();
}

}  // namespace

bool RunConversion(void* parent, const DestinationPaths& paths, ExtractionLibrary& library) {
  RemoveUnfinishedCategory(CategoryFilePath(paths));
  RunLeftovers leftovers(library, ChooseListFile());
  int started = library.Start(leftovers.ListPath().Text());
  // Nothing was extracted from a list the user cancelled, so there is nothing to clean.
  if (started == ListCancelled) return false;
  leftovers.ExtractionBegan();

  Run run(parent, paths, MigrationAccount(TakeExtractionAccount()));
  Outcome outcome = Extracted(run, started, leftovers.ListPath());
  for (Outcome (*phase)(Run&) : {LookAround, LookBack, Plan, Convert, Register}) {
    if (outcome.kind != Outcome::Kind::kGoesOn) break;
    outcome = phase(run);
  }
  leftovers.Remove();

  MigrationReport report(run.account);
  switch (outcome.kind) {
    case Outcome::Kind::kCalledOff:
      return false;
    case Outcome::Kind::kNothingMigrated:
      report.WriteNothingMigrated(outcome.why);
      return false;
    case Outcome::Kind::kGoesOn:
      break;
  }
  ShowWhatWasLeft(run.account, report.WriteMigrated(run.title));
  return true;
}

}  // namespace QV
