#include "converter/conversion_driver.h"

#include <cstdint>
#include <optional>
#include <string>

#include "albumstore/category_folder.h"
#include "albumstore/move_dir_thread.h"
#include "converter/album_table_builder.h"
#include "converter/category_registration.h"
#include "converter/dlg_progress.h"
#include "converter/file_utils.h"
#include "converter/messages.h"
#include "converter/settings.h"
#include "converter/text_functions.h"
#include "converter/unfinished_category.h"
#include "include/plmr_data_conv.h"
#include "platform/env.h"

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
int32_t ConvertAlbums(void* parent, const AlbumTable& table, const QV_String& categoryFolder) {
  MoveDirThread worker;
  worker.albums = table;
  worker.categoryPath = StripTrailingChar(categoryFolder.Text(), '\\');
  worker.result = MoveDirThread::kNotRun;
  worker.notifyDone = true;

  CDlgProgress dialog(QV_String(""), QV_String(""), kProgressMaximum, parent, &worker, true);
  worker.SetProgressDialog(&dialog);
  dialog.SetTitle(ReadSetting("DIALOG", "MAINCOPY_PROGRESSTITLE"));
  dialog.SetMessage(ReadSetting("DIALOG", "MAINCOPY_PROGRESSMESSAGE"));
  dialog.SetStopText(ReadSetting("DIALOG", "MAINCOPY_PROGRESSSTOPBUTTON"));
  dialog.DoModal();
  // The window may have closed before the worker finished; its result, the folders it writes
  // and the window it reports to are the worker's until its thread has ended.
  worker.StopAndWait();
  return worker.result;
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

void ReportFailure(int32_t result, const QV_String& categoryFolder) {
  RemoveTree(categoryFolder.Text());
  ShowMessage(FailureMessageKey(result));
  // Once more after the box: whatever held a file of the folder open may have let go meanwhile.
  RemoveTree(categoryFolder.Text());
}

}  // namespace

bool RunConversion(void* parent, const DestinationPaths& paths, ExtractionLibrary& library) {
  RemoveUnfinishedCategory();
  ListFile list = ChooseListFile();

  int started = library.Start(list.path.Text());
  if (started == ListCancelled) {  // nothing was extracted, so there is nothing to clean
    list.RemoveUnlessKept();
    return false;
  }
  // From here on the library may have left work folders with copies of the user's comments
  // beside the photo boxes: every way out goes through Clean.
  auto earlyExit = [&] {
    library.Clean();
    list.RemoveUnlessKept();
    return false;
  };
  if (started == SourceError) {
    ShowMessage("ERR_SRCDATAREADING");
    return earlyExit();
  }
  if (started == ExtractionCancelled) return earlyExit();

  // The work area is the extraction's result as much as its code: what cannot be read of it is
  // reported as the source data that could not be read, and nothing is made from half of it.
  FileBuffer listText;
  if (!ReadWholeFile(list.path.Text(), listText)) {
    ShowMessage("ERR_SRCDATAREADING");
    return earlyExit();
  }
  bool allCommentsRead = true;
  AlbumTable table = BuildAlbumTable(listText.data(), &allCommentsRead);
  if (!allCommentsRead) {
    ShowMessage("ERR_SRCDATAREADING");
    return earlyExit();
  }
  int32_t categoryNumber = -1;
  QV_String categoryFolder = CreateCategoryFolder(paths.dataFolder.TextOrEmpty(), categoryNumber);
  if (categoryFolder.IsAbsent()) return earlyExit();  // the user has been told why

  RecordUnfinishedCategory(categoryFolder, CategoryFilePath(paths));
  int32_t result = ConvertAlbums(parent, table, categoryFolder);
  // Albums the destination does not list cannot be found: a category that cannot be registered
  // is taken back like one that could not be made.
  if (result == MoveDirThread::kDone && !RegisterCategory(paths, categoryNumber)) {
    result = MoveDirThread::kFailed;
  }
  if (result != MoveDirThread::kDone) ReportFailure(result, categoryFolder);
  if (result == MoveDirThread::kDone || !FolderExists(categoryFolder.Text())) {
    CloseUnfinishedCategory();
  }
  library.Clean();
  list.RemoveUnlessKept();
  return result == MoveDirThread::kDone;
}

}  // namespace QV
