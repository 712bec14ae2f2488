#include "albumstore/move_dir_thread.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "albumstore/album_file.h"
#include "albumstore/comment_file.h"
#include "albumstore/comment_sharing.h"
#include "albumstore/copy_failure.h"
#include "albumstore/file_archive.h"
#include "albumstore/picture_copies.h"
#include "albumstore/store_archive.h"
#include "platform/env.h"
#include "runtime/dlg_progress.h"
#include "runtime/file_utils.h"
#include "runtime/progress_count.h"
#include "runtime/remaining_time.h"
#include "runtime/settings.h"
#include "runtime/text_functions.h"

namespace {

using QV::QV_Array;
using QV::QV_String;
using QV::StringArray;

constexpr char kSeparator = '\\';
constexpr const char* kAlbumFileName = "__album.fal";
constexpr const char* kPictureFolder = "DCIM\\100QVIMG\\";
// Made in this order: the picture folder lies inside DCIM.
constexpr const char* kAlbumSubFolders[] = {"\\DCIM", "\\DCIM\\100QVIMG", "\\srcimg",
                                            "\\thumbnale"};

// Growth steps of the work lists. Each list is given room for all its entries before it is
// filled, since their number is known: growing step by step would copy a list of a million
// entries a thousand times.
constexpr int32_t kCommentJobsStep = 1000;
constexpr int32_t kMadeListStep = 1000;

// A comment file to write: the comment, the file, and the source picture whose comment it is.
struct Job {
  QV_String from;
  QV_String to;
  QV_String picture;
};

// How often the run looks for a STOP and moves the count line while a copy is being made.
constexpr std::chrono::milliseconds kCopyCheckInterval{100};

// "a00000", "ID00001", ...: at least five digits, more when the number needs them.
std::string Numbered(const char* prefix, int32_t index) {
  char number[16];
  std::snprintf(number, sizeof number, "%05d", static_cast<int>(index));
  return prefix + std::string(number);
}

std::string AlbumFolderName(int32_t index) { return Numbered("a", index); }

QV_String Join(const QV_String& a, const std::string& b, const char* c = "") {
  QV_String joined = a;
  joined.Append(b.c_str());
  joined.Append(c);
  return joined;
}

// The window's message line while the run goes: the pictures and bytes copied of all and, once
// it can be told, the time left, reckoned over the run's whole work (its bytes, and the files
// and folders its albums, copies and comment files make), since the comment files come after
// the last copy and a large picture takes longer than a small one. Written at most twice a
// second: the window shows it five times a second, and each write takes the window's lock.
class CountLine {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::milliseconds kInterval{500};

  CountLine(CDlgProgress* dialog, const QV::ProgressCountTexts& texts, int32_t pictures,
            const QV::RunWork& work)
      : dialog_(dialog), texts_(texts), pictures_(pictures), work_(work), start_(Clock::now()) {}

  // Bytes past the pictures' length found before the run (a picture that grew since) count as
  // none: the estimate must never see more done than there is.
  void Show(int32_t picturesDone, const QV::RunWork& done) {
    if (dialog_ == nullptr || texts_.count.IsAbsent()) return;
    Clock::time_point now = Clock::now();
    bool last = done.files >= work_.files;
    if (shownOnce_ && !last && now - shownAt_ < kInterval) return;
    shownOnce_ = true;
    shownAt_ = now;
    double elapsed = std::chrono::duration<double>(now - start_).count();
    QV::RunWork counted{std::min(done.bytes, work_.bytes), done.files};
    std::optional<double> left = estimate_.Update(counted, work_, elapsed);
    if (last) left.reset();  // what is left to do then is quick: rolling back or closing
    QV::ProgressCount count{static_cast<uint64_t>(picturesDone), static_cast<uint64_t>(pictures_),
                            counted.bytes, work_.bytes};
    dialog_->SetMessage(QV::ProgressCountLine(texts_, count, left));
  }

 private:
  CDlgProgress* const dialog_;
  const QV::ProgressCountTexts& texts_;
  const int32_t pictures_;
  const QV::RunWork work_;
  const Clock::time_point start_;
  QV::RemainingTime estimate_;
  Clock::time_point shownAt_;
  bool shownOnce_ = false;
};

// One run of the conversion: its work lists, its progress and what it has made so far.
class ConversionRun {
 public:
  ConversionRun(const AlbumTable& albums, const QV_String& categoryPath, CDlgProgress* dialog,
                const QV::ProgressCountTexts& countTexts, uint64_t pictureBytes,
                std::function<void()> noticeStop)
      : albums_(albums),
        countTexts_(countTexts),
        pictureBytes_(pictureBytes),
        hasCategory_(categoryPath.Length() > 0),
        root_(QV::AddTrailingChar(categoryPath.Text(), kSeparator)),
        dialog_(dialog),
        noticeStop_(std::move(noticeStop)) {}

  int32_t Execute() {
    SetProgress(0, 0);
    QV_String listFileName = QV::ReadSetting("SYSTEM", "ConfigFileNameInCategory");
    CollectCommentJobs();
    int32_t total = albums_.Count() + commentJobs_.Count() + PictureCount();
    SetProgress(0, total);
    countLine_.emplace(dialog_, countTexts_, PictureCount(),
                       MoveDirThread::WorkOf(albums_.Count(), PictureCount(), commentJobs_.Count(),
                                             pictureBytes_));
    countLine_->Show(0, {});
    if (albums_.Count() == 0) return MoveDirThread::kNoAlbums;
    madeFolders_.Reserve(albums_.Count());
    madeFiles_.Reserve(total - albums_.Count());  // every copy and every comment file

    // Without a category folder the paths would name the drive's root; without its list file
    // the destination would not show the albums. Either way nothing is made.
    if (!hasCategory_ || listFileName.Length() == 0) return MoveDirThread::kFailed;
    listFile_ = QV_String::Concat(root_, listFileName);
    if (!WriteAlbumList()) {
      Fail(listFile_);
      return MoveDirThread::kFailed;
    }

    MakeAlbums();
    if (!failed_) CopyPictures();
    if (!failed_) WriteComments();
    if (failed_) {
      RollBack();
      return sourceGone_ ? MoveDirThread::kSourceGone : MoveDirThread::kFailed;
    }
    if (stopped_) {
      RollBack();
      return MoveDirThread::kStopped;
    }
    return MoveDirThread::kDone;
  }

  // Where the run failed and why: the folder or file it could not make, or the pictures' drive.
  const QV_String& FailedAt() const { return failedAt_; }
  platform::FailureReason FailureReason() const { return failureReason_; }
  std::vector<QV::NotCopiedPicture> TakeNotCopied() { return std::move(notCopied_); }

  // After an exception that nothing inside the run could handle.
  int32_t Abandon() {
    RollBack();
    return MoveDirThread::kFailed;
  }

 private:
  void SetProgress(int32_t position, int32_t maximum) {
    if (dialog_ != nullptr) dialog_->SetProgress(position, maximum);
  }

  // Before each album, copy and comment file. The request stays set, so every later loop
  // leaves at its first check and nothing more is made after a stop.
  bool StopRequested() {
    if (dialog_ == nullptr || !dialog_->StopRequested()) return false;
    noticeStop_();
    dialog_->SetMessage(QV_String(MoveDirThread::kStoppingMessage));
    stopped_ = true;
    return true;
  }

  // The first report shows 0 and the last total - 1. The step opened or made this many files.
  void ReportStep(uint64_t files) {
    if (dialog_ != nullptr) dialog_->SetPosition(finishedSteps_);
    ++finishedSteps_;
    done_.files += files;
    countLine_->Show(picturesCopied_, done_);
  }

  int32_t PictureCount() const {
    int32_t pictures = 0;
    for (const AlbumEntry& album : albums_) pictures += album.pictures.Count();
    return pictures;
  }

  void CollectCommentJobs() {
    int32_t comments = 0;
    for (const AlbumEntry& album : albums_) {
      for (const PictureEntry& picture : album.pictures) comments += HasComment(picture);
    }
    commentJobs_.Reserve(comments);
    for (int32_t i = 0; i < albums_.Count(); ++i) {
      QV_String folder = Join(root_, AlbumFolderName(i), "\\");
      for (const PictureEntry& picture : albums_[i].pictures) {
        if (!HasComment(picture)) continue;
        QV_String name = CommentFileNameOf(picture.fileName);
        commentJobs_.Add({picture.comment, QV_String::Concat(folder, name), picture.sourcePath});
      }
    }
  }

  static bool HasComment(const PictureEntry& picture) {
    return !picture.comment.IsAbsent() && picture.comment.Length() > 0;
  }

  // The album list file, whole, in one write: "IDTBL" lists the albums as 0,1,...,n-1 and each
  // album's section holds its escaped title, as the profile functions would write them into the
  // new category's empty folder. Written key by key, the file would be read and rewritten whole
  // for every album, which grows with the square of the number of albums. When the run does
  // not succeed the whole category folder goes, so titles of albums not made do no harm.
  bool WriteAlbumList() {
    std::string text = "[DATA]\r\nIDTBL=0";
    for (int32_t i = 1; i < albums_.Count(); ++i) text += "," + std::to_string(i);
    text += "\r\n";
    for (int32_t i = 0; i < albums_.Count(); ++i) {
      QV_String title = QV::EscapeText(albums_[i].title.Text(), QV::kEscapedCharacters);
      if (title.IsAbsent()) continue;  // no text: the key would not be written
      text += "[" + Numbered("ID", i) + "]\r\nTITLE=" + title.Text() + "\r\n";
    }
    auto file = platform::env().OpenFile(listFile_.Text(), platform::OpenMode::kCreate);
    if (!file) return false;
    bool written = file->Write(text.data(), text.size());
    return file->Close() && written;
  }

  void MakeAlbums() {
    for (int32_t i = 0; i < albums_.Count(); ++i) {
      if (StopRequested()) return;
      QV_String folder = Join(root_, AlbumFolderName(i));
      if (!MakeAlbum(i, folder)) return Fail(folder);
      ReportStep(MoveDirThread::kFilesPerAlbum);
    }
  }

  // The folder, its sub-folders and its album file. The folder is listed as made before
  // anything goes into it, so that a roll-back takes it all.
  bool MakeAlbum(int32_t index, const QV_String& folder) {
    platform::Env& env = platform::env();
    if (!env.MakeFolder(folder.Text())) return false;
    madeFolders_.Add(folder);
    for (const char* sub : kAlbumSubFolders) {
      if (!env.MakeFolder(Join(folder, sub).Text())) return false;
    }
    const QV_String& title = albums_[index].title;
    return WriteFile(Join(folder, "\\", kAlbumFileName),
                     [&](QV::ARCBase& archive) { QV::WriteAlbumFile(archive, title); });
  }

  // The copies are made a few at once and accounted for one by one in the list's order, as
  // they would be one after the other. While the next one is being made, the count line moves
  // with its bytes and a STOP ends every copy at its next piece.
  void CopyPictures() {
    std::vector<QV::PictureCopy> list;
    list.reserve(static_cast<size_t>(PictureCount()));
    for (int32_t i = 0; i < albums_.Count(); ++i) {
      QV_String folder = Join(root_, AlbumFolderName(i), "\\");
      folder.Append(kPictureFolder);
      for (const PictureEntry& picture : albums_[i].pictures) {
        list.push_back({picture.sourcePath.TextOrEmpty(),
                        QV_String::Concat(folder, picture.fileName).TextOrEmpty()});
      }
    }
    if (StopRequested()) return;
    QV::PictureCopies copies(list);
    for (const QV::PictureCopy& copy : list) {
      std::optional<QV::CopyOutcome> outcome;
      while (!StopRequested() && !(outcome = copies.Next(kCopyCheckInterval))) {
        countLine_->Show(picturesCopied_, {done_.bytes + copies.BytesNotHandedBack(), done_.files});
      }
      if (stopped_) return KeepForRollBack(copies, list);
      if (std::optional<QV::CopyFailure>& failure = outcome->failure) {
        if (failure->side != QV::CopySide::kPicture) {
          sourceGone_ = failure->side == QV::CopySide::kSourceGone;
          Fail(QV_String(failure->at.c_str()), failure->reason);
          return KeepForRollBack(copies, list);
        }
        LeaveOut(QV_String(copy.from.c_str()), failure->reason);
        done_.bytes += notCopied_.back().bytes;  // nothing of it is left to copy
      } else {
        ++picturesCopied_;
        done_.bytes += outcome->bytes;
      }
      ReportStep(MoveDirThread::kFilesPerCopy);
    }
    KeepForRollBack(copies, list);
  }

  // Every copy made whole, so that a roll-back takes it away: after a stop or a failure some
  // were made past the one the run ended at.
  void KeepForRollBack(QV::PictureCopies& copies, const std::vector<QV::PictureCopy>& list) {
    for (size_t index : copies.AbortAndWait()) madeFiles_.Add(QV_String(list[index].to.c_str()));
  }

  // A picture that cannot be read is left out, and its comment file with it: the run goes on.
  void LeaveOut(const QV_String& picture, platform::FailureReason reason) {
    std::optional<uint64_t> bytes = platform::env().FileLength(picture.Text());
    notCopied_.push_back({picture, reason, bytes.value_or(0)});
    notCopiedPaths_.insert(picture.Text());
  }

  void WriteComments() {
    for (const Job& job : commentJobs_) {
      if (StopRequested()) return;
      if (notCopiedPaths_.count(job.picture.Text()) != 0) {
        ReportStep(MoveDirThread::kFilesPerComment);
        continue;
      }
      // Listed first: a file that was created but not finished is removed too.
      madeFiles_.Add(job.to);
      if (!WriteFile(job.to,
                     [&](QV::ARCBase& archive) { QV::WriteCommentFile(archive, job.from); })) {
        return Fail(job.to);
      }
      ReportStep(MoveDirThread::kFilesPerComment);
    }
  }

  // The reason is asked at once, on this thread, before anything else can change the system's
  // last error.
  void Fail(const QV_String& at,
            platform::FailureReason reason = platform::env().LastFailureReason()) {
    failureReason_ = reason;
    failedAt_ = at;
    failed_ = true;
  }

  // Writes a whole file through a file archive. A file that cannot be created, written or
  // closed is a failure like a picture that cannot be copied: it would leave a broken album.
  template <typename Writer>
  static bool WriteFile(const QV_String& path, Writer write) {
    try {
      QV::TmpWArc archive(path.Text());
      write(archive);
      archive.Close();
    } catch (const QV::FileException&) {
      return false;
    }
    return true;
  }

  // Files first, in the order made, then the album folders, last made first. Album files go
  // with their folders; the entries of the list file stay (the category folder goes as a
  // whole when the run did not succeed).
  void RollBack() {
    for (const QV_String& file : madeFiles_) QV::RemoveFile(file.Text());
    for (int32_t i = madeFolders_.Count() - 1; i >= 0; --i) {
      QV::RemoveTree(madeFolders_[i].Text());
    }
  }

  const AlbumTable& albums_;
  const QV::ProgressCountTexts& countTexts_;
  const uint64_t pictureBytes_;
  const bool hasCategory_;
  const QV_String root_;  // the category folder with a trailing backslash
  CDlgProgress* const dialog_;
  std::function<void()> noticeStop_;
  QV_String listFile_;
  QV_Array<Job> commentJobs_{kCommentJobsStep, kCommentJobsStep};
  StringArray madeFiles_{kMadeListStep, kMadeListStep};
  StringArray madeFolders_{kMadeListStep, kMadeListStep};
  int32_t finishedSteps_ = 0;
  int32_t picturesCopied_ = 0;
  QV::RunWork done_;  // the bytes copied and the files made
  std::optional<CountLine> countLine_;
  bool failed_ = false;
  QV_String failedAt_;
  platform::FailureReason failureReason_ = platform::FailureReason::kOther;
  bool stopped_ = false;
  bool sourceGone_ = false;
  std::vector<QV::NotCopiedPicture> notCopied_;
  std::unordered_set<std::string> notCopiedPaths_;
};

}  // namespace

MoveDirThread::~MoveDirThread() { StopAndWait(); }

void MoveDirThread::Run() {
  CDlgProgress* dialog = ProgressDialog();
  {
    ConversionRun run(albums, categoryPath, dialog, countTexts, pictureBytes,
                      [this] { NoticeStop(); });
    try {
      result = run.Execute();
      failedAt = run.FailedAt();
      failureReason = run.FailureReason();
      notCopied = run.TakeNotCopied();
    } catch (...) {
      // Nothing inside the run can handle this (memory exhausted, say); whatever it made goes,
      // and the window below must still hear that the run has ended.
      try {
        result = run.Abandon();
      } catch (...) {
        result = kFailed;
      }
    }
  }
  // The last act: from here on the window may close and be destroyed at any moment.
  if (notifyDone && dialog != nullptr) dialog->SetFinished();
}
