// MoveDirThread: the album conversion, on its own thread. It turns the album table into album
// folders inside a new, empty category folder: per album a folder "a%05d" with its sub-folders,
// the album file, copies of the pictures and one comment file per commented picture, and the
// albums listed in the category's album list file. It reports its steps to a progress window,
// honours the user's stop request, and after a failure or a stop removes every folder and file
// that it made, so that nothing half-made is left. A picture that cannot be read is left out
// (with its comment file) and the run goes on; a failure of the destination, or a source drive
// that went away, is a failure of the run. Source pictures are only ever read.
//
// How to run it (on the window's thread):
//
//   MoveDirThread worker;
//   worker.albums = table;                       // the worker's own deep copy
//   worker.categoryPath = StripTrailingChar(categoryFolder, '\\');
//   CDlgProgress dialog(QV_String(""), QV_String(""), 100, parent, &worker, true);
//   worker.SetProgressDialog(&dialog);
//   dialog.DoModal();                            // opens the window, which starts the worker
//   worker.StopAndWait();                        // before result is read or anything freed
//   ... worker.result ...
#ifndef ALBUMSTORE_MOVE_DIR_THREAD_H_
#define ALBUMSTORE_MOVE_DIR_THREAD_H_

#include <cstdint>
#include <vector>

#include "albumstore/album_table.h"
#include "albumstore/copy_failure.h"
#include "platform/env.h"
#include "runtime/filtering_thread_base.h"
#include "runtime/progress_count.h"
#include "runtime/qv_string.h"
#include "runtime/remaining_time.h"

class MoveDirThread : public FilteringThreadBase {
 public:
  // The run's results.
  static constexpr int32_t kNotRun = 1;     // the run has not ended (or never started)
  static constexpr int32_t kDone = 0;       // every album made
  static constexpr int32_t kNoAlbums = -9;  // the table is empty; nothing made
  static constexpr int32_t kStopped = -3;   // stopped by the user; everything made removed
  static constexpr int32_t kFailed = -2;    // a folder or file not made; everything removed
  // The drive or share of the pictures went away during the run; everything removed.
  static constexpr int32_t kSourceGone = -4;

  // The text shown while a stopped run removes what it made: "中止処理中です..".
  static constexpr const char* kStoppingMessage =
      "\x92\x86\x8e\x7e\x8f\x88\x97\x9d\x92\x86\x82\xc5\x82\xb7\x2e\x2e";

  // The work of a conversion, by which its time is reckoned: the pictures' bytes, and the files
  // and folders each step opens or makes. An album makes its five folders and its album file, a
  // copy opens its picture and makes the copy, a comment file is one file.
  static constexpr uint64_t kFilesPerAlbum = 6;
  static constexpr uint64_t kFilesPerCopy = 2;
  static constexpr uint64_t kFilesPerComment = 1;
  static QV::RunWork WorkOf(uint64_t albums, uint64_t pictures, uint64_t comments,
                            uint64_t pictureBytes) {
    return {pictureBytes,
            albums * kFilesPerAlbum + pictures * kFilesPerCopy + comments * kFilesPerComment};
  }

  MoveDirThread() = default;
  // Waits for the run before the table it reads goes away.
  ~MoveDirThread() override;

  // The conversion; see the file comment. Sets result and, when notifyDone is set, the progress
  // window's finished flag as its very last act.
  void Run() override;

  // Set before the thread starts, read after it has ended.
  AlbumTable albums{kAlbumTableCapacity, kAlbumTableGrowBy};
  QV::QV_String categoryPath;  // the category folder, without a trailing backslash
  int32_t result = kNotRun;
  bool notifyDone = true;
  // The texts of the window's count line; without them the line stays as the window opened.
  QV::ProgressCountTexts countTexts;
  // The pictures' lengths together, as they were found before the run, for the count line and
  // the time left.
  uint64_t pictureBytes = 0;
  // After kFailed: the album folder or file the run could not make, and why; absent when the
  // run failed before it made anything. After kSourceGone: the pictures' drive ("E:\\").
  QV::QV_String failedAt;
  platform::FailureReason failureReason = platform::FailureReason::kOther;
  // The pictures that could not be read, each left out while the run went on: it ends kDone
  // without them.
  std::vector<QV::NotCopiedPicture> notCopied;
};

#endif  // ALBUMSTORE_MOVE_DIR_THREAD_H_
