// The album conversion with real files in a scratch folder: what a run makes, what it reports,
// and that a failure or a stop at any point leaves nothing made behind and the sources as they
// were. Faults are injected through the operating-system seam.
#include "albumstore/move_dir_thread.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "albumstore/album_file.h"
#include "albumstore/comment_file.h"
#include "platform/env.h"
#include "runtime/dlg_progress.h"
#include "runtime/headless_progress.h"
#include "runtime/quantities.h"
#include "tests/albumstore/conversion_fixture.h"
#include "tests/support/counting_file_system.h"
#include "tests/support/scratch_folder.h"

namespace {

using albumstore_test::ConversionFixture;
using albumstore_test::CopyGate;
using albumstore_test::kEscapedTitle;
using albumstore_test::kEscapedTitleInList;
using albumstore_test::kFirstComment;
using albumstore_test::kJapaneseTitle;
using albumstore_test::kListFileName;
using albumstore_test::kSecondComment;
using QV::QV_String;
using std::chrono::milliseconds;
using testing_support::CountingFileSystem;
using testing_support::Exists;
using testing_support::MakeFolders;
using testing_support::ReadFileBytes;

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

class MoveDirThreadTest : public ConversionFixture {
 protected:
  // A window that is never opened: the run reports to it and reads its stop request.
  static std::unique_ptr<CDlgProgress> Window(QV::QV_Thread* worker = nullptr) {
    return std::make_unique<CDlgProgress>(QV_String(""), QV_String(""), 100, nullptr, worker, true);
  }
  std::string ListValue(const std::string& category, const char* section, const char* key) {
    return platform::env().ReadProfileString(section, key, "<missing>", 10000,
                                             category + "\\" + kListFileName);
  }
};

TEST_F(MoveDirThreadTest, ConvertsEveryAlbumWithItsPicturesAndComments) {
  AlbumTable table = StandardTable();
  std::string category = NewCategory("a00000");
  auto window = Window();
  // The positions the window holds as the run goes, sampled at each operation.
  std::vector<int32_t> positions;
  CountingFileSystem fs;
  fs.before = [&](int, CountingFileSystem::Op, const std::string&) {
    if (positions.empty() || positions.back() != window->Position()) {
      positions.push_back(window->Position());
    }
  };
  ASSERT_EQ(Convert(table, category, window.get()), MoveDirThread::kDone);
  positions.push_back(window->Position());

  EXPECT_EQ(Tree(category), StandardTree());
  EXPECT_EQ(window->Maximum(), 10) << "3 albums + 5 pictures + 2 comments";
  // The albums' and the comment files' steps are each seen at their own operations; the copies
  // are made a few at once, ahead of the steps that count them in.
  EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end()));
  for (int32_t step : {0, 1, 2, 7, 8, 9}) {
    EXPECT_NE(std::find(positions.begin(), positions.end(), step), positions.end()) << step;
  }
  EXPECT_TRUE(window->IsFinished());

  EXPECT_EQ(ListValue(category, "DATA", "IDTBL"), "0,1,2");
  EXPECT_EQ(ListValue(category, "ID00000", "TITLE"), kJapaneseTitle);
  EXPECT_EQ(ListValue(category, "ID00001", "TITLE"), kEscapedTitleInList);
  EXPECT_EQ(ListValue(category, "ID00002", "TITLE"), "empty");

  // Album files carry the titles unescaped.
  const char* titles[] = {kJapaneseTitle, kEscapedTitle, "empty"};
  for (int i = 0; i < 3; ++i) {
    QV_String title;
    std::string reason;
    std::string album = category + "\\a0000" + std::to_string(i) + "\\__album.fal";
    ASSERT_TRUE(QV::ReadAlbumFile(ReadFileBytes(album), title, reason)) << reason;
    EXPECT_STREQ(title.Text(), titles[i]);
  }
  // Both commented pictures map to IMG_0001.fzt; the later one in picture order wins.
  QV_String comment;
  std::string reason;
  ASSERT_TRUE(
      QV::ReadCommentFile(ReadFileBytes(category + "\\a00000\\IMG_0001.fzt"), comment, reason))
      << reason;
  EXPECT_STREQ(comment.Text(), kSecondComment);

  for (const auto& [path, bytes] : sources_) {
    std::string name = path.substr(path.rfind('\\') + 1);
    std::string album = EndsWith(name, ".jpg") ? "a00001" : "a00000";
    EXPECT_EQ(ReadFileBytes(category + "\\" + album + "\\DCIM\\100QVIMG\\" + name), bytes);
  }
  ExpectSourcesUnchanged();
}

TEST_F(MoveDirThreadTest, TheWorkerConvertsItsOwnCopyOfTheTable) {
  std::string category = NewCategory("a00000");
  MoveDirThread worker;
  {
    AlbumTable table = StandardTable();
    worker.albums = table;
    table[0].title = "changed";
    table[0].pictures[0].comment = "changed";
  }  // and gone
  worker.categoryPath = category.c_str();
  worker.Run();
  EXPECT_EQ(worker.result, MoveDirThread::kDone);
  EXPECT_EQ(ListValue(category, "ID00000", "TITLE"), kJapaneseTitle);
  EXPECT_EQ(Tree(category), StandardTree());
}

// Two pictures of one album under one name: the later replaces the earlier, as one copy after
// the other leaves them, even when the earlier takes far longer to copy than the later.
TEST_F(MoveDirThreadTest, OfTwoPicturesUnderOneNameTheLaterIsKept) {
  std::string category = NewCategory("a00000");
  AlbumEntry album;
  album.title = "one name";
  album.sourceFolder = (dir_ / "src\\one\\").c_str();
  PictureEntry earlier = Picture("one", "p.jpg", std::nullopt);
  testing_support::WriteFileBytes(earlier.sourcePath.Text(), std::string(16 << 20, 'e'));
  album.pictures.Add(earlier);
  album.pictures.Add(Picture("two", "p.jpg", std::nullopt));
  AlbumTable table(kAlbumTableCapacity, kAlbumTableGrowBy);
  table.Add(album);
  ASSERT_EQ(Convert(table, category), MoveDirThread::kDone);
  EXPECT_EQ(ReadFileBytes(category + "\\a00000\\DCIM\\100QVIMG\\p.jpg"),
            ReadFileBytes(dir_ / "src\\two\\p.jpg"));
}

// The message line counts the pictures and their bytes copied of all. The time left comes only
// after a few seconds, which this run never lasts.
TEST_F(MoveDirThreadTest, TheMessageLineCountsThePicturesCopied) {
  std::string category = NewCategory("a00000");
  auto window = Window();
  MoveDirThread worker;
  worker.albums = StandardTable();
  worker.categoryPath = category.c_str();
  for (const auto& [path, bytes] : sources_) worker.pictureBytes += bytes.size();
  worker.countTexts = {QV_String("Making albums"),
                       QV_String("%s of %s pictures%s"),
                       QV_String(", %s of %s"),
                       QV_String(", %s left"),
                       {}};
  worker.SetProgressDialog(window.get());
  std::vector<std::string> messages;
  CountingFileSystem fs;
  fs.before = [&](int, CountingFileSystem::Op, const std::string&) {
    std::string message = window->Message().TextOrEmpty();
    if (messages.empty() || messages.back() != message) messages.push_back(message);
  };
  worker.Run();
  ASSERT_EQ(worker.result, MoveDirThread::kDone);
  std::string all = QV::SizeInUnits(worker.pictureBytes);
  ASSERT_GE(messages.size(), 2u);
  EXPECT_EQ(messages[0], "") << "before the run's first step";
  EXPECT_EQ(messages[1], "Making albums\n0 of 5 pictures, 0.0 KB of " + all);
  EXPECT_EQ(window->Message().TextOrEmpty(),
            "Making albums\n5 of 5 pictures, " + all + " of " + all);
}

TEST_F(MoveDirThreadTest, AnEmptyTableMakesNothing) {
  std::string category = NewCategory("a00000");
  auto window = Window();
  window->SetProgress(5, 7);
  EXPECT_EQ(Convert(AlbumTable(), category, window.get()), MoveDirThread::kNoAlbums);
  EXPECT_TRUE(Tree(category).empty());
  EXPECT_EQ(window->Maximum(), 0);
  EXPECT_EQ(window->Position(), 0);
}

TEST_F(MoveDirThreadTest, AnAlbumFolderThatExistsAlreadyFailsTheRunAndIsLeftAlone) {
  std::string category = NewCategory("a00000");
  MakeFolders(category + "\\a00001\\mine");
  EXPECT_EQ(Convert(StandardTable(), category), MoveDirThread::kFailed);
  EXPECT_EQ(Tree(category),
            (std::vector<std::string>{"a00001\\", "a00001\\mine\\", kListFileName}));
  ExpectSourcesUnchanged();
}

// Without the list file's name the albums could never be listed: nothing is made.
TEST_F(MoveDirThreadTest, WithoutTheListFileNameNothingIsMade) {
  for (const char* settings : {"[SYSTEM]\r\n", "[SYSTEM]\r\nConfigFileNameInCategory=\r\n"}) {
    WriteSettings(settings);
    std::string category = NewCategory(std::to_string(std::strlen(settings)));
    EXPECT_EQ(Convert(StandardTable(), category), MoveDirThread::kFailed) << settings;
    EXPECT_TRUE(Tree(category).empty()) << settings;
  }
}

TEST_F(MoveDirThreadTest, WithoutACategoryFolderNothingIsMade) {
  AlbumTable table = StandardTable();
  CountingFileSystem fs;
  EXPECT_EQ(Convert(table, ""), MoveDirThread::kFailed);
  EXPECT_EQ(fs.count(), 1) << "only the setting was read";
}

// Album files and comment files are as much a part of an album as its pictures.
TEST_F(MoveDirThreadTest, AnAlbumOrCommentFileThatCannotBeMadeFailsTheRun) {
  using Op = CountingFileSystem::Op;
  struct Case {
    const char* file;
    Op op;
  };
  const Case cases[] = {
      {"__album.fal", Op::kCreate}, {"__album.fal", Op::kWrite}, {"__album.fal", Op::kClose},
      {".fzt", Op::kCreate},        {".fzt", Op::kWrite},        {".fzt", Op::kClose},
  };
  AlbumTable table = StandardTable();
  for (const Case& c : cases) {
    std::string tag = std::string(c.file) + std::to_string(static_cast<int>(c.op));
    int first = 0;  // that operation on that file in a clean run
    {
      std::string clean = NewCategory("clean" + tag);
      CountingFileSystem fs;
      fs.before = [&](int n, Op op, const std::string& path) {
        if (first == 0 && op == c.op && EndsWith(path, c.file)) first = n;
      };
      ASSERT_EQ(Convert(table, clean), MoveDirThread::kDone);
    }
    SCOPED_TRACE(tag);
    std::string category = NewCategory("faulty" + tag);
    CountingFileSystem fs;
    fs.failAt = first;
    EXPECT_EQ(Convert(table, category), MoveDirThread::kFailed);
    ExpectNothingMadeLeft(category);
  }
  ExpectSourcesUnchanged();
}

// A fault at any point of a run, whatever the step: the run fails and takes back everything it
// made; the pictures it copied from are untouched.
TEST_F(MoveDirThreadTest, AFaultAtAnyOperationLeavesNothingMade) {
  AlbumTable table = StandardTable();
  int operations = 0;
  {
    std::string clean = NewCategory("clean");
    CountingFileSystem fs;
    ASSERT_EQ(Convert(table, clean), MoveDirThread::kDone);
    operations = fs.count();
  }
  // Every folder, copy, file and write: each album and comment file is one write.
  ASSERT_GT(operations, 30);
  for (int k = 1; k <= operations; ++k) {
    std::string category = NewCategory("f" + std::to_string(k));
    int32_t result;
    {
      CountingFileSystem fs;
      fs.failAt = k;
      result = Convert(table, category);
    }
    ASSERT_EQ(result, MoveDirThread::kFailed) << "operation " << k;
    ExpectNothingMadeLeft(category);
    if (HasFailure()) FAIL() << "operation " << k;
  }
  ExpectSourcesUnchanged();
}

// The user may press STOP at any moment: the run notices it before its next step (album,
// copy or comment file) and takes back everything it made. A stop after the last check comes
// too late and the run completes.
TEST_F(MoveDirThreadTest, AStopBeforeAnyStepLeavesNothingMade) {
  using Op = CountingFileSystem::Op;
  AlbumTable table = StandardTable();
  std::vector<int> stepStarts;  // the first operation of each step
  int operations = 0;
  {
    std::string clean = NewCategory("clean");
    CountingFileSystem fs;
    fs.before = [&](int n, Op op, const std::string& path) {
      std::string name = path.substr(path.rfind('\\') + 1);
      bool albumFolder = op == Op::kMakeFolder && name.size() == 6 && name[0] == 'a';
      if (albumFolder || op == Op::kCopy || (op == Op::kCreate && EndsWith(name, ".fzt"))) {
        stepStarts.push_back(n);
      }
    };
    ASSERT_EQ(Convert(table, clean), MoveDirThread::kDone);
    operations = fs.count();
  }
  ASSERT_EQ(stepStarts.size(), 10u);
  // A stop during the operation before each step, and one during the very last operation.
  std::vector<int> stopAt;
  for (int start : stepStarts) stopAt.push_back(start - 1);
  stopAt.push_back(operations);
  for (int k : stopAt) {
    std::string category = NewCategory("s" + std::to_string(k));
    MoveDirThread worker;
    worker.albums = table;
    worker.categoryPath = category.c_str();
    auto window = Window(&worker);
    worker.SetProgressDialog(window.get());
    {
      CountingFileSystem fs;
      fs.before = [&](int n, Op, const std::string&) {
        if (n == k) window->OnStop();
      };
      worker.Run();
    }
    if (k < operations) {
      ASSERT_EQ(worker.result, MoveDirThread::kStopped) << "stop at operation " << k;
      EXPECT_TRUE(worker.StopNoticed());
      EXPECT_STREQ(window->Message().Text(), MoveDirThread::kStoppingMessage);
      ExpectNothingMadeLeft(category);
    } else {
      ASSERT_EQ(worker.result, MoveDirThread::kDone);
      EXPECT_EQ(Tree(category), StandardTree());
    }
    EXPECT_TRUE(window->IsFinished()) << "the run tells the window that it has ended";
    if (HasFailure()) FAIL() << "stop at operation " << k;
  }
  ExpectSourcesUnchanged();
}

// STOP a second into the copy of a large video: the copy is cancelled between two of its pieces,
// so that the run ends at once rather than after the whole file, and takes back what it made.
// Meanwhile the count line moved within the file. The video is a hole but for its last byte, and
// the run is stopped long before its copy would take the room of one.
TEST_F(MoveDirThreadTest, AStopInsideALargeFileEndsTheRunWithinASecond) {
  constexpr uint64_t kLength = uint64_t{6} << 30;
  std::string category = NewCategory("a00000");
  MakeFolders(dir_ / "src\\video");
  AlbumEntry album;
  album.title = "video";
  album.sourceFolder = (dir_ / "src\\video\\").c_str();
  PictureEntry video;
  video.sourcePath = (dir_ / "src\\video\\MOV_0001.MP4").c_str();
  video.fileName = "MOV_0001.MP4";
  album.pictures.Add(video);
  {
    auto file = platform::env().OpenFile(video.sourcePath.Text(), platform::OpenMode::kCreate);
    ASSERT_TRUE(file && file->Seek(kLength - 1) && file->Write("x", 1) && file->Close());
  }
  MoveDirThread worker;
  worker.albums.Add(album);
  worker.categoryPath = category.c_str();
  worker.pictureBytes = kLength;
  worker.countTexts = {QV_String(), QV_String("%s of %s%s"), QV_String(", %s of %s"), {}, {}};
  auto window = Window(&worker);
  worker.SetProgressDialog(window.get());

  ASSERT_TRUE(worker.StartThread());
  std::set<std::string> lines;  // the count lines seen while the video is copied
  auto start = std::chrono::steady_clock::now();
  while (std::chrono::steady_clock::now() - start < std::chrono::seconds(1)) {
    std::string line = window->Message().TextOrEmpty();
    if (line.starts_with("0 of 1, ")) lines.insert(line);
    std::this_thread::sleep_for(milliseconds(10));
  }
  window->OnStop();
  auto stopped = std::chrono::steady_clock::now();
  while (!window->IsFinished() &&
         std::chrono::steady_clock::now() - stopped < std::chrono::seconds(60)) {
    std::this_thread::sleep_for(milliseconds(5));
  }
  auto took = std::chrono::steady_clock::now() - stopped;
  worker.StopAndWait();

  EXPECT_EQ(worker.result, MoveDirThread::kStopped);
  EXPECT_LT(took, milliseconds(1000));
  EXPECT_GE(lines.size(), 2u) << ::testing::PrintToString(lines);
  ExpectNothingMadeLeft(category);
}

TEST_F(MoveDirThreadTest, AStopAfterTheLastAlbumFolderStillTakesEverythingBack) {
  std::string category = NewCategory("a00000");
  MoveDirThread worker;
  worker.albums = StandardTable();
  worker.categoryPath = category.c_str();
  auto window = Window(&worker);
  worker.SetProgressDialog(window.get());
  CountingFileSystem fs;
  fs.before = [&](int, CountingFileSystem::Op op, const std::string& path) {
    // The last operation of the last album: the close of its album file.
    if (op == CountingFileSystem::Op::kClose && EndsWith(path, "a00002\\__album.fal")) {
      window->OnStop();
    }
  };
  worker.Run();
  EXPECT_EQ(worker.result, MoveDirThread::kStopped);
  EXPECT_EQ(window->Position(), 2) << "stopped before the first copy";
  ExpectNothingMadeLeft(category);
}

// Destroying a worker whose run is still busy waits for the run before the table it reads goes.
TEST_F(MoveDirThreadTest, DestroyingABusyWorkerWaitsForItsRun) {
  std::string category = NewCategory("a00000");
  auto window = Window();
  CopyGate gate;
  auto worker = std::make_unique<MoveDirThread>();
  worker->albums = StandardTable();
  worker->categoryPath = category.c_str();
  worker->SetProgressDialog(window.get());
  ASSERT_TRUE(worker->StartThread());
  while (!gate.reached) std::this_thread::sleep_for(milliseconds(1));
  std::thread opener([&] {
    std::this_thread::sleep_for(milliseconds(100));
    gate.open = true;
  });
  worker.reset();
  EXPECT_TRUE(gate.open) << "the destructor returned while the run was held";
  opener.join();
  EXPECT_TRUE(window->IsFinished());
  EXPECT_EQ(Tree(category), StandardTree());
}

// The whole road through a window: the window starts the worker, which reports to it, and
// ends on the first tick after the worker has finished.
class ConversionWindowTest : public MoveDirThreadTest {
 protected:
  int32_t RunInWindow(const std::string& category, HeadlessProgressRunner& runner,
                      MoveDirThread& worker) {
    worker.albums = StandardTable();
    worker.categoryPath = category.c_str();
    auto window =
        std::make_unique<CDlgProgress>(QV_String(""), QV_String(""), 100, nullptr, &worker, true);
    worker.SetProgressDialog(window.get());
    ScopedProgressDialogRunner scope(runner);
    EXPECT_EQ(window->DoModal(), CDlgProgress::kEndedByWorker);
    // The worker has said that it is finished and must not touch the window again: freeing it
    // before the thread has ended lets the address checker catch a late use.
    window.reset();
    worker.StopAndWait();
    return worker.result;
  }
};

TEST_F(ConversionWindowTest, TheWindowRunsTheConversionToItsEnd) {
  std::string category = NewCategory("a00000");
  HeadlessProgressRunner runner(milliseconds(20));
  MoveDirThread worker;
  EXPECT_EQ(RunInWindow(category, runner, worker), MoveDirThread::kDone);
  EXPECT_EQ(Tree(category), StandardTree());
}

// Escape while the worker writes: the run stops and takes everything back, and the window
// stays until the worker has ended.
TEST_F(ConversionWindowTest, EscapeStopsTheRunAndTheWindowWaitsForIt) {
  std::string category = NewCategory("a00000");
  // The copies wait until the user has asked for a stop.
  CopyGate gate;
  HeadlessProgressRunner runner(milliseconds(20),
                                [&](CDlgProgress& dialog, HeadlessProgressControls&, int tick) {
                                  if (tick == 3) dialog.OnDismiss(2);  // Escape
                                  if (tick == 6)
                                    gate.open = true;  // the worker goes on, and notices the stop
                                });
  MoveDirThread worker;
  // The window ends on the worker's signal, not on the key.
  EXPECT_EQ(RunInWindow(category, runner, worker), MoveDirThread::kStopped);
  EXPECT_GE(runner.Ticks(), 6);
  EXPECT_FALSE(runner.LastWindow().stopEnabled);
  ExpectNothingMadeLeft(category);
  ExpectSourcesUnchanged();
}

// A thread that the system refuses to create: the window does not wait for it, and the run
// reports no success.
TEST_F(ConversionWindowTest, AWorkerWhoseThreadIsRefusedEndsTheWindowWithoutSuccess) {
  class Refused : public MoveDirThread {
   public:
    bool StartThread() override { return false; }
  } worker;
  std::string category = NewCategory("a00000");
  worker.albums = StandardTable();
  worker.categoryPath = category.c_str();
  CDlgProgress window(QV_String(""), QV_String(""), 100, nullptr, &worker, true);
  worker.SetProgressDialog(&window);
  HeadlessProgressRunner runner(milliseconds(20));
  ScopedProgressDialogRunner scope(runner);
  EXPECT_EQ(window.DoModal(), CDlgProgress::kWorkerNotStarted);
  worker.StopAndWait();
  EXPECT_NE(worker.result, MoveDirThread::kDone);
  EXPECT_TRUE(Tree(category).empty());
}

}  // namespace
