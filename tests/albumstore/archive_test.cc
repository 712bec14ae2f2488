/*
 * Tests the archives that album data is written through: BuffArc in memory, TmpWArc on a file of
 * its own, and WARC on top of a StoreArchive that someone else owns. They share position, seek,
 * read and write behaviour, so the tests look at where buffered bytes are at each moment and what
 * the position is afterwards. FaultyFiles stands between the archives and the real file system to
 * make a chosen write or the close fail. File errors are expected as exceptions that carry their
 * cause.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "albumstore/album_file.h"
#include "albumstore/buff_arc.h"
#include "albumstore/file_archive.h"
#include "albumstore/store_archive.h"
#include "platform/env.h"
#include "tests/support/scratch_folder.h"

namespace {

using testing_support::ReadFileBytes;
using testing_support::ScratchFolder;
using testing_support::WriteFileBytes;

void WriteText(QV::ARCBase& archive, const std::string& bytes) {
  archive.Write(bytes.data(), static_cast<int32_t>(bytes.size()));
}

// Files whose n-th write, or whose close, fails, as on a full disk or a lost network share.
class FaultyFiles : public platform::EnvWrapper {
 public:
  // The base class takes the current environment as its target before scope_ is built with this
  // object. scope_ is declared last, so it is built after the other fields and destroyed before
  // them.
  FaultyFiles(int failingWrite, bool failClose)
      : EnvWrapper(platform::env()),
        failingWrite_(failingWrite),
        failClose_(failClose),
        scope_(*this) {}

  std::unique_ptr<platform::File> OpenFile(const std::string& path,
                                           platform::OpenMode mode) override {
    // A failed open stays null instead of being wrapped, so the archive sees the same failure as
    // without this class.
    auto file = target().OpenFile(path, mode);
    return file ? std::make_unique<Faulty>(std::move(file), *this) : nullptr;
  }
  int writes() const { return writes_; }

 private:
  // Keeps a reference to its FaultyFiles, which must therefore outlive the opened files; the tests
  // declare it before the archive for that reason.
  class Faulty : public platform::File {
   public:
    Faulty(std::unique_ptr<platform::File> file, FaultyFiles& owner)
        : file_(std::move(file)), owner_(owner) {}
    bool Read(void* buffer, size_t n, size_t* got) override { return file_->Read(buffer, n, got); }
    bool Write(const void* buffer, size_t n) override {
      // Counts from 1 and across the files opened through this object. With failingWrite 0 no
      // write fails, because the counter is already 1 at the first comparison. A failing write
      // passes nothing on to the real file.
      if (++owner_.writes_ == owner_.failingWrite_) return false;
      return file_->Write(buffer, n);
    }
    bool Seek(int64_t offset) override { return file_->Seek(offset); }
    std::optional<int64_t> Length() override { return file_->Length(); }
    bool Flush() override { return file_->Flush(); }
    // The real file is closed first and the failure reported afterwards, so a simulated failure
    // does not leave the file open.
    bool Close() override { return file_->Close() && !owner_.failClose_; }

   private:
    std::unique_ptr<platform::File> file_;
    FaultyFiles& owner_;
  };

  int writes_ = 0;
  int failingWrite_;
  bool failClose_;
  platform::ScopedEnv scope_;
};

TEST(BuffArc, GrowsOnlyPastItsCapacityByTheGrowthStep) {
  QV::BuffArc archive;
  EXPECT_EQ(archive.Capacity(), 65536);
  WriteText(archive, std::string(65535, 'x') + "y");
  EXPECT_EQ(archive.Capacity(), 65536) << "exactly full is enough room";
  WriteText(archive, "z");
  // 131073 is the 65,537 bytes needed plus a step of 65,536. One large write below ends at the
  // same capacity, so the result depends on the size needed and not on the number of writes.
  EXPECT_EQ(archive.Capacity(), 131073);
  EXPECT_EQ(archive.Size(), 65537);
  EXPECT_EQ(archive.Bytes().substr(65534), "xyz") << "the bytes move with the block";

  QV::BuffArc single;
  WriteText(single, std::string(65537, 'x'));
  EXPECT_EQ(single.Capacity(), 131073);
}

TEST(BuffArc, ReadsBackLittleEndianAndRefusesToReadPastItsBytes) {
  QV::BuffArc archive;
  WriteText(archive, std::string("\x01\x02\x03\x04\x05\x06\x07", 7) + std::string(40000, 'p'));
  // Reading and writing share one position, which stands at the end after the write.
  ASSERT_TRUE(archive.SeekTo(0));
  uint8_t byte = 0;
  uint16_t half = 0;
  uint32_t word = 0;
  archive.Read8(byte);
  archive.Read16(half);
  archive.Read32(word);
  EXPECT_EQ(byte, 0x01);
  EXPECT_EQ(half, 0x0302);
  EXPECT_EQ(word, 0x07060504u);
  archive.Skip(40000);  // more than one scratch chunk
  EXPECT_EQ(archive.GetPosition(), 40007);
  try {
    archive.Read8(byte);
    FAIL() << "read past the end";
  } catch (QV::Err err) {
    EXPECT_EQ(static_cast<int32_t>(err), 100005);
  }
  ASSERT_TRUE(archive.SeekTo(40006));
  // One byte is left at 40006, so skipping two must throw, just as reading past the end does.
  EXPECT_THROW(archive.Skip(2), QV::Err);
}

TEST(BuffArc, WritesPastTheEndLeaveZerosAndNegativePositionsAreRefused) {
  QV::BuffArc archive;
  WriteText(archive, "ab");
  ASSERT_TRUE(archive.SeekTo(70000));  // past the first block, too
  WriteText(archive, "c");
  // The gap runs from offset 2 to 69999, which makes 69,998 zeros.
  EXPECT_EQ(archive.Bytes(), "ab" + std::string(69998, '\0') + "c");
  EXPECT_FALSE(archive.SeekTo(-1));
  // The refused seek leaves the position where the last write ended, 70000 + 1.
  EXPECT_EQ(archive.GetPosition(), 70001);
}

TEST(TmpWArc, ReplacesTheFileWithExactlyTheBytesWritten) {
  ScratchFolder dir;
  std::string path = dir / "out.bin";
  // Longer than the 5,005 bytes written later, so a tail of the old file would show up in the
  // comparison.
  WriteFileBytes(path, std::string(10000, 'o'));
  {
    QV::TmpWArc archive(path.c_str());
    EXPECT_TRUE(archive.IsSeekable());
    WriteText(archive, "first");
    WriteText(archive, std::string(5000, 's'));  // more than the archive's buffer
    EXPECT_EQ(archive.GetPosition(), 5005);
    // Going back must not lose or misplace bytes still in the buffer: only the "i" of "first" is
    // replaced.
    ASSERT_TRUE(archive.SeekTo(1));
    WriteText(archive, "I");
    archive.Close();
  }
  EXPECT_EQ(ReadFileBytes(path), "fIrst" + std::string(5000, 's'));
}

TEST(WARC, WritesThroughTheBufferOfTheArchiveItIsAttachedTo) {
  ScratchFolder dir;
  std::string path = dir / "out.bin";
  auto file = platform::env().OpenFile(path, platform::OpenMode::kCreate);
  ASSERT_TRUE(file);
  QV::StoreArchive store(*file, path, 4096);
  store.Write("head:", 5);
  QV::WARC archive;
  archive.Attach(store);
  EXPECT_EQ(archive.GetPosition(), 5);
  WriteText(archive, "tail");
  EXPECT_EQ(archive.GetPosition(), 9);
  EXPECT_EQ(ReadFileBytes(path), "head:") << "flushed when attached, then buffered";
  // WARC has no buffer of its own here, so "tail" reaches the file through the store's flush,
  // which has to come before the file is closed.
  store.Flush();
  ASSERT_TRUE(file->Close());
  EXPECT_EQ(ReadFileBytes(path), "head:tail");
}

TEST(WARC, ReadsWhatTheFileHoldsAndThrowsWhenItIsShort) {
  ScratchFolder dir;
  std::string path = dir / "in.bin";
  WriteFileBytes(path, "\x34\x12rest");
  auto file = platform::env().OpenFile(path, platform::OpenMode::kRead);
  ASSERT_TRUE(file);
  QV::StoreArchive store(*file, path, 4096);
  QV::WARC archive;
  archive.Attach(store);
  uint16_t half = 0;
  archive.Read16(half);
  EXPECT_EQ(half, 0x1234);
  char buffer[16];
  int32_t count = -1;
  // Asks for 16 bytes and gets the 4 that remain, reported in count; ReadExact below treats the
  // same shortage as an error.
  archive.ReadAvailable(buffer, sizeof buffer, count);
  EXPECT_EQ(std::string(buffer, count), "rest");
  ASSERT_TRUE(archive.SeekTo(2));
  EXPECT_THROW(archive.ReadExact(buffer, 5), QV::Err);
}

TEST(TmpWArc, FailuresOfTheFileReachTheCaller) {
  using Cause = QV::FileException::Cause;
  ScratchFolder dir;
  std::string path = dir / "__album.fal";
  try {
    QV::TmpWArc archive((dir / "missing\\__album.fal").c_str());
    FAIL() << "created a file in a missing folder";
  } catch (const QV::FileException& e) {
    EXPECT_EQ(e.cause(), Cause::kCreate);
    EXPECT_EQ(e.path(), dir / "missing\\__album.fal");
  }

  int allWrites = 0;
  {
    FaultyFiles counting(0, false);
    QV::TmpWArc archive(path.c_str());
    QV::WriteAlbumFile(archive, QV::QV_String("AB"));
    archive.Close();
    // Read after Close, since the buffered bytes reach the file no later than that.
    allWrites = counting.writes();
  }
  EXPECT_EQ(allWrites, 1) << "an album file reaches the file in one write";
  // The fields collect in the archive's buffer, so a failing write may surface only at Close.
  for (int failingWrite : {1, std::max(1, allWrites / 2), allWrites}) {
    // A new object for each round starts the write counter at 0 again.
    FaultyFiles faults(failingWrite, false);
    QV::TmpWArc archive(path.c_str());
    try {
      QV::WriteAlbumFile(archive, QV::QV_String("AB"));
      archive.Close();
      FAIL() << "write " << failingWrite << " failed unnoticed";
    } catch (const QV::FileException& e) {
      EXPECT_EQ(e.cause(), Cause::kWrite);
    }
  }

  FaultyFiles faults(0, true);
  QV::TmpWArc archive(path.c_str());
  QV::WriteAlbumFile(archive, QV::QV_String("AB"));
  try {
    archive.Close();
    FAIL() << "a failed close went unnoticed";
  } catch (const QV::FileException& e) {
    EXPECT_EQ(e.cause(), Cause::kClose);
  }
  // A failed close still counts as closed: a second Close has nothing to report, and a later write
  // is a misuse by the caller and not a file error.
  EXPECT_NO_THROW(archive.Close()) << "closing twice does nothing";
  EXPECT_THROW(WriteText(archive, "x"), std::logic_error) << "no file after closing";
}

}  // namespace
