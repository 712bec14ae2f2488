// The library's two exports. Start runs the whole extraction on the caller's thread in fixed
// phases, never repeated: discovery, the list dialog, extraction with the progress window, the
// list file. The photo boxes are only read: every comment travels in the list file, which is
// the caller's, and the account of the run lies in the library's own folder. Clean removes what
// the run left there.
#include "include/plmr_data_conv.h"

#include <new>
#include <string>

#include "extraction/extraction_context.h"
#include "extraction/extraction_windows.h"
#include "extraction/path_helpers.h"
#include "extraction/run_account_file.h"
#include "platform/env.h"

namespace extraction {
namespace {

// Writes the lines in one pass, joined in memory first so that the file gets one write rather
// than one per picture; false when the file cannot be created, written or closed.
bool WriteListFile(const char* path, const std::vector<std::string>& lines) {
  size_t size = 0;
  for (const std::string& line : lines) size += line.size();
  std::string text;
  text.reserve(size);
  for (const std::string& line : lines) text += line;
  auto file = platform::env().OpenFile(path, platform::OpenMode::kCreate);
  if (!file) return false;
  bool written = text.empty() || file->Write(text.data(), text.size());
  return file->Close() && written;
}

// Extracts the confirmed photo boxes in order until one cannot be opened or the user cancels.
int ExtractAll(ExtractionContext& context, ExtractionWindows& windows,
               ExtractionProgressWindow& progress) {
  for (const std::string& photoBox : context.photoBoxFiles) {
    if (!context.ExtractPhotoBox(photoBox)) return SourceError;
    progress.Step();
    if (progress.IsCancelled()) {
      windows.ShowCancelledMessage();
      return ExtractionCancelled;
    }
  }
  return Completed;
}

int RunStart(const char* listFilePath) {
  ExtractionContext context;
  context.FindPhotoBoxes();

  ExtractionWindows& windows = ExtractionWindows::Current();
  std::unique_ptr<PhotoBoxListDialog> dialog = windows.CreateListDialog(context.photoBoxFiles);
  if (!dialog->RunModal()) return ListCancelled;
  // The dialog's own order: discovery's, then the files added, as added. Every box goes on in its
  // full form, which its lines and the account then share: the converter cuts the lines at
  // backslashes and would pass over a box spelled with slashes or doubled separators without a
  // word.
  context.photoBoxFiles.clear();
  for (const std::string& path : dialog->Paths()) context.photoBoxFiles.push_back(FullPath(path));
  RemoveRunAccount();

  // Destroyed before the dialog, so that the window it disabled is enabled again first.
  std::unique_ptr<ExtractionProgressWindow> progress = windows.CreateProgressWindow();
  progress->Create();
  size_t count = context.photoBoxFiles.size();
  progress->SetStepCount(static_cast<int>(count));

  int result = ExtractAll(context, windows, *progress);
  // The account goes first: the program reads it whatever the result, to name an unreadable
  // photo box or what did not come over.
  WriteRunAccount(context.photoBoxFiles, std::move(context.account), context.unreachableFolders);
  if (result == SourceError) return result;  // the caller's list file stays as it was
  if (!WriteListFile(listFilePath, context.listLines)) return SourceError;
  return result;
}

}  // namespace
}  // namespace extraction

// No exception may leave an export: the caller is not C++ and has no way to catch it.
int Start(const char* listFilePath) {
  if (listFilePath == nullptr) return SourceError;
  try {
    return extraction::RunStart(listFilePath);
  } catch (...) {
    return SourceError;
  }
}

// The program takes the account right after Start; what it has not taken goes here, so that no
// account outlives its run.
int Clean(void) {
  try {
    return extraction::RemoveRunAccount() ? 1 : 0;
  } catch (...) {
    return 0;
  }
}
