/*
 * Tries the QV file helpers on real files, each test working in its own ScratchFolder: reading,
 * measuring, deleting, copying, removing trees and listing. Paths are written with backslashes on
 * every host, and helpers from the test support set up and check the disk around each call. Two
 * failures are staged. ShortReads puts its wrapper in place of the current platform environment,
 * so the helper under test opens truncated files without being told. Outside Windows, a counter
 * shared with a wrapped readdir breaks off a listing, and the test that sets it must also set it
 * back.
 */
#include "runtime/file_utils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/env.h"
#include "tests/support/scratch_folder.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <dirent.h>
#include <unistd.h>

#include <cerrno>

#include "platform/host/host_paths.h"
#endif

namespace {

using testing_support::Exists;
using testing_support::ReadFileBytes;
using testing_support::ScratchFolder;
using testing_support::SetReadOnly;
using testing_support::WriteFileBytes;

// Copies the names out and sorts them, so that a test can compare a whole listing with a literal
// whatever order the file system yields.
std::vector<std::string> Sorted(const QV::StringArray& names) {
  std::vector<std::string> out;
  for (const QV::QV_String& n : names) out.push_back(n.Text());
  std::sort(out.begin(), out.end());
  return out;
}

// Hands out reads of at most a few bytes, and none after the first, like a file that is cut
// short while it is read.
class ShortReads : public platform::EnvWrapper {
 public:
  // The base is built before scope_, so platform::env() still gives the environment in force until
  // now. In the other order the wrapper would have itself as its target.
  ShortReads() : EnvWrapper(platform::env()), scope_(*this) {}
  std::unique_ptr<platform::File> OpenFile(const std::string& path,
                                           platform::OpenMode mode) override {
    // A null from the real environment stays null, so a file that cannot be opened still looks
    // that way to the caller.
    auto file = target().OpenFile(path, mode);
    return file ? std::make_unique<Truncating>(std::move(file)) : nullptr;
  }

 private:
  class Truncating : public platform::File {
   public:
    explicit Truncating(std::unique_ptr<platform::File> file) : file_(std::move(file)) {}
    bool Read(void* buffer, size_t n, size_t* got) override {
      // Zero bytes with a true result is how a file's end looks, not a read error. The caller can
      // notice the loss only by counting bytes.
      if (done_) return *got = 0, true;
      done_ = true;
      // Of "0123456789" the first read delivers "012", and the next one delivers nothing.
      return file_->Read(buffer, std::min<size_t>(n, 3), got);
    }
    bool Write(const void* buffer, size_t n) override { return file_->Write(buffer, n); }
    bool Seek(int64_t offset) override { return file_->Seek(offset); }
    // Still tells the full length, 10 for that file, which is what makes the 3 bytes delivered a
    // short read.
    std::optional<int64_t> Length() override { return file_->Length(); }
    bool Flush() override { return file_->Flush(); }
    bool Close() override { return file_->Close(); }

   private:
    std::unique_ptr<platform::File> file_;
    // Kept per opened file, so each file opened through the wrapper yields one read.
    bool done_ = false;
  };
  platform::ScopedEnv scope_;
};

TEST(ReadWholeFile, ReadsBytesWithATerminatorAndReusesTheBlock) {
  ScratchFolder dir;
  WriteFileBytes(dir / "empty", "");
  WriteFileBytes(dir / "one", "abc\r\n");
  WriteFileBytes(dir / "two", "xyz\r\n");
  WriteFileBytes(dir / "long", "longer text");

  QV::FileBuffer buffer;
  EXPECT_EQ(buffer.size(), 0);
  ASSERT_TRUE(QV::ReadWholeFile((dir / "empty").c_str(), buffer));
  // The size counts the terminator: an empty file gives 1, while a buffer that was not yet filled
  // has 0.
  EXPECT_EQ(buffer.size(), 1);
  EXPECT_EQ(buffer.data()[0], '\0');

  ASSERT_TRUE(QV::ReadWholeFile((dir / "one").c_str(), buffer));
  EXPECT_STREQ(buffer.data(), "abc\r\n");
  // The block starts on a 32-byte boundary.
  EXPECT_EQ(reinterpret_cast<uintptr_t>(buffer.data()) % 32, 0u);
  char* block = buffer.data();
  // "one" and "two" both hold 5 bytes, 6 with the terminator, so the second read needs no other
  // block.
  ASSERT_TRUE(QV::ReadWholeFile((dir / "two").c_str(), buffer));
  EXPECT_EQ(buffer.data(), block) << "same length, same block";
  EXPECT_STREQ(buffer.data(), "xyz\r\n");
  ASSERT_TRUE(QV::ReadWholeFile((dir / "long").c_str(), buffer));
  EXPECT_EQ(buffer.size(), 12);
  EXPECT_STREQ(buffer.data(), "longer text");

  EXPECT_FALSE(QV::ReadWholeFile((dir / "missing").c_str(), buffer));
  int32_t length = -1;
  EXPECT_FALSE(QV::FileLength((dir / "missing").c_str(), length));
  ASSERT_TRUE(QV::FileLength((dir / "long").c_str(), length));
  // The file's own length, without the terminator: 11 here against the buffer's 12 for the same
  // file.
  EXPECT_EQ(length, 11);
}

TEST(ReadWholeFile, AShortReadIsAFailure) {
  ScratchFolder dir;
  WriteFileBytes(dir / "f", "0123456789");
  ShortReads shortReads;
  QV::FileBuffer buffer;
  EXPECT_FALSE(QV::ReadWholeFile((dir / "f").c_str(), buffer));
  EXPECT_STREQ(buffer.data(), "012") << "never more than was read";
}

TEST(RemoveFile, DeletesReadOnlyFilesAndIgnoresMissingOnes) {
  ScratchFolder dir;
  WriteFileBytes(dir / "ro", "x");
  // Windows refuses to delete a read-only file, so the helper has to deal with the attribute
  // first.
  SetReadOnly(dir / "ro", true);
  QV::RemoveFile((dir / "ro").c_str());
  EXPECT_FALSE(Exists(dir / "ro"));
  QV::RemoveFile((dir / "ro").c_str());  // nothing there: no effect, no failure
}

TEST(CopyFileReplace, OverwritesReadOnlyTargetsAndLeavesAWritableCopy) {
  ScratchFolder dir;
  WriteFileBytes(dir / "source", "new");
  // The source is read-only too: a copy that took over its attributes would fail the check for a
  // writable target below.
  SetReadOnly(dir / "source", true);
  WriteFileBytes(dir / "target", "old");
  SetReadOnly(dir / "target", true);
  ASSERT_TRUE(QV::CopyFileReplace((dir / "source").c_str(), (dir / "target").c_str()));
  EXPECT_EQ(ReadFileBytes(dir / "target"), "new");
  EXPECT_FALSE(platform::env().GetAttributes(dir / "target")->readOnly);

  EXPECT_FALSE(QV::CopyFileReplace((dir / "missing").c_str(), (dir / "target").c_str()));
  EXPECT_FALSE(Exists(dir / "target")) << "a failed copy leaves the target deleted";
  // Made writable again before the scratch folder goes out of scope, since a read-only file
  // resists deletion on Windows.
  SetReadOnly(dir / "source", false);
}

TEST(RemoveTree, RemovesEverythingBelowAndTheFolder) {
  ScratchFolder dir;
  std::string tree = dir / "tree";
  testing_support::MakeFolders(tree + "\\a\\b");
  WriteFileBytes(tree + "\\top.txt", "1");
  WriteFileBytes(tree + "\\a\\b\\deep.txt", "2");
  SetReadOnly(tree + "\\a\\b\\deep.txt", true);
  // "表" ends in 0x5C: the tree walk must not split the name there.
  testing_support::MakeFolders(tree + "\\\x95\x5C");
  // The bytes after tree are 5C, 95 5C, 5C, 78: a separator, one two-byte character, a separator
  // and the name x. A bytewise search for backslashes would see three separators instead of two.
  WriteFileBytes(tree + "\\\x95\x5C\\x", "3");

  // Given with a trailing backslash here and without one below; both forms must work.
  EXPECT_TRUE(QV::RemoveTree((tree + "\\").c_str()));
  EXPECT_FALSE(Exists(tree));
  EXPECT_TRUE(QV::RemoveTree(tree.c_str())) << "a missing folder is no failure";
}

// Makes a symbolic link to a folder or a file, as a user or a tool may leave inside a tree.
bool MakeLink(const std::string& link, const std::string& target, bool folder) {
#ifdef _WIN32
  // Windows tells folder links from file links when they are made, hence the folder flag. The
  // other flag lets an ordinary user make links where developer mode is on; elsewhere the call may
  // fail, and the test is skipped.
  DWORD flags =
      (folder ? SYMBOLIC_LINK_FLAG_DIRECTORY : 0) | SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE;
  return CreateSymbolicLinkA(link.c_str(), target.c_str(), flags) != 0;
#else
  (void)folder;
  // symlink takes the target first, the reverse of this function's parameters. Both paths are
  // converted because the call bypasses the platform layer, which the backslash paths are written
  // for.
  return ::symlink(platform::host::ToHostPath(target).c_str(),
                   platform::host::ToHostPath(link).c_str()) == 0;
#endif
}

TEST(RemoveTree, RemovesLinksWithoutFollowingThem) {
  ScratchFolder dir;
  testing_support::MakeFolders(dir / "outside");
  // Lies outside the tree but can be reached through both links, so following either one would put
  // it at risk.
  WriteFileBytes(dir / "outside\\keep.txt", "precious");
  testing_support::MakeFolders(dir / "tree");
  if (!MakeLink(dir / "tree\\link", dir / "outside", true) ||
      !MakeLink(dir / "tree\\file-link", dir / "outside\\keep.txt", false)) {
    GTEST_SKIP() << "this system cannot make symbolic links";
  }
  EXPECT_TRUE(QV::RemoveTree((dir / "tree").c_str()));
  EXPECT_FALSE(Exists(dir / "tree"));
  EXPECT_EQ(ReadFileBytes(dir / "outside\\keep.txt"), "precious");

  // The folder given is itself a link: only the link goes.
  for (const char* given : {"given", "given\\"}) {
    // Made anew in each round, as the round before has removed it. The form with a trailing
    // backslash matters because systems may then resolve the link to the folder behind it.
    ASSERT_TRUE(MakeLink(dir / "given", dir / "outside", true));
    EXPECT_TRUE(QV::RemoveTree((dir / given).c_str()));
    EXPECT_FALSE(Exists(dir / "given")) << given;
    EXPECT_EQ(ReadFileBytes(dir / "outside\\keep.txt"), "precious") << given;
  }
}

TEST(FolderExists, OnlyFoldersCount) {
  ScratchFolder dir;
  testing_support::MakeFolders(dir / "sub");
  WriteFileBytes(dir / "file", "x");
  EXPECT_TRUE(QV::FolderExists((dir / "sub").c_str()));
  EXPECT_TRUE(QV::FolderExists((dir / "sub\\").c_str()));
  EXPECT_FALSE(QV::FolderExists((dir / "file").c_str()));
  EXPECT_FALSE(QV::FolderExists((dir / "missing").c_str()));
  // A null path counts as no folder.
  EXPECT_FALSE(QV::FolderExists(nullptr));
}

TEST(ListFolder, ListsFilesOrFoldersButNeverDotEntries) {
  ScratchFolder dir;
  testing_support::MakeFolders(dir / "a00001");
  testing_support::MakeFolders(dir / "a00002");
  WriteFileBytes(dir / "a00003", "a file, not a folder");
  WriteFileBytes(dir / "notes.txt", "x");

  QV::StringArray names;
  // Left in the list on purpose: the listing must replace what was there, not add to it.
  names.Add(QV::QV_String("stale"));
  // The last argument picks folders (true) or files (false). "*.*" also matches names without a
  // dot, such as a00001, as it does on Windows.
  ASSERT_TRUE(QV::ListFolder(names, (dir / "*.*").c_str(), true));
  EXPECT_EQ(Sorted(names), (std::vector<std::string>{"a00001", "a00002"}));
  ASSERT_TRUE(QV::ListFolder(names, (dir / "*.*").c_str(), false));
  EXPECT_EQ(Sorted(names), (std::vector<std::string>{"a00003", "notes.txt"}));
  // The pattern matches the file a00003 as well; the folder filter is what keeps it out.
  ASSERT_TRUE(QV::ListFolder(names, (dir / "a*").c_str(), true));
  EXPECT_EQ(Sorted(names), (std::vector<std::string>{"a00001", "a00002"}));
  // No match gives false and an empty list, the same result as a listing that fails.
  EXPECT_FALSE(QV::ListFolder(names, (dir / "*.jpg").c_str(), false));
  EXPECT_EQ(names.Count(), 0);
}

#ifndef _WIN32
// The host build links this program with readdir wrapped: a share that goes away mid-listing
// makes readdir fail after the given number of entries.
int entriesBeforeTheShareGoes = -1;  // -1: never

}  // namespace

// With the GNU linker's wrap option, calls to readdir arrive at __wrap_readdir, and __real_readdir
// names the C library's own. Both need these exact unmangled names, so they stand outside the
// unnamed namespace, which is closed above and reopened below.
extern "C" dirent* __real_readdir(DIR* dir);
extern "C" dirent* __wrap_readdir(DIR* dir) {
  if (entriesBeforeTheShareGoes == 0) {
    // readdir returns null at the end of a folder as well as on an error, so errno is the one
    // thing that marks this as a failure.
    errno = EIO;
    return nullptr;
  }
  // Stops at 0, so later calls keep failing; a negative count is left alone and lets every call
  // through.
  if (entriesBeforeTheShareGoes > 0) --entriesBeforeTheShareGoes;
  return __real_readdir(dir);
}

namespace {

TEST(ListFolder, AListingCutShortIsAFailure) {
  ScratchFolder dir;
  for (const char* name : {"a00001", "a00002", "a00003", "a00004"}) {
    testing_support::MakeFolders(dir / name);
  }
  QV::StringArray names;
  // Set after the folders are made. Dot entries use up the count too, so at most two of the four
  // names come through, and even those must not stay in the list.
  entriesBeforeTheShareGoes = 2;
  EXPECT_FALSE(QV::ListFolder(names, (dir / "*.*").c_str(), true));
  EXPECT_EQ(names.Count(), 0);
  // The counter outlives this test, so it is reset here. The checks above are EXPECTs, which carry
  // on after a failure and so still reach this line.
  entriesBeforeTheShareGoes = -1;
  EXPECT_TRUE(QV::ListFolder(names, (dir / "*.*").c_str(), true));
  EXPECT_EQ(names.Count(), 4);
}
#endif

}  // namespace
