/*
 * Builds and clears test fixtures on disk through platform::env(), which is looked up again at
 * each use rather than kept. A ScratchFolder makes its folder on construction and hands the same
 * path to RemoveAll on destruction, so whatever the other helpers put below it goes too. Setting
 * read-only and making hard links use system calls instead, with paths translated by ToHostPath
 * off Windows. Failures are reported through GoogleTest; a failed ASSERT leaves only the helper,
 * and the calling test runs on.
 */
#include "tests/support/scratch_folder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>

#include "platform/env.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>

#include "platform/host/host_paths.h"
#endif

namespace testing_support {
namespace {

// Removes a tree through the seam alone, so that the helper does not depend on the code under
// test. Links are removed as themselves.
void RemoveAll(const std::string& folder) {
  platform::Env& env = platform::env();
  // The folder must end in a backslash: "C:\t\" lists "C:\t\*", while "C:\t" would match siblings
  // such as "C:\t2".
  if (auto entries = env.ListEntries(folder + "*")) {
    for (const auto& entry : *entries) {
      // Following ".." would delete the parent's contents.
      if (entry.name == "." || entry.name == "..") continue;
      std::string path = folder + entry.name;
      if (entry.attributes.folder && !entry.attributes.link) {
        RemoveAll(path + "\\");
      } else if (entry.attributes.folder) {
        env.RemoveFolder(path);
      } else {
        // Windows refuses to delete a read-only file, so the attribute is cleared first.
        env.MakeOrdinary(path);
        env.RemoveFile(path);
      }
    }
  }
  // Comes last because a folder must be empty to be removed.
  env.RemoveFolder(folder.substr(0, folder.size() - 1));
}

std::string UniqueName() {
  // Tells apart names made within one clock tick: "qvtest-500-0", then "qvtest-500-1".
  static std::atomic<int> counter{0};
  auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
  return "qvtest-" + std::to_string(ticks) + "-" + std::to_string(counter++);
}

}  // namespace

ScratchFolder::ScratchFolder() {
  std::string temp = platform::env().TempFolder();
  MakeFolders(temp);
  path_ = temp + UniqueName() + "\\";
  if (!platform::env().MakeFolder(path_.substr(0, path_.size() - 1))) {
    ADD_FAILURE() << "cannot make scratch folder " << path_;
  }
}

ScratchFolder::~ScratchFolder() { RemoveAll(path_); }

void WriteFileBytes(const std::string& path, const std::string& bytes) {
  auto file = platform::env().OpenFile(path, platform::OpenMode::kCreate);
  ASSERT_TRUE(file) << "cannot create " << path;
  ASSERT_TRUE(file->Write(bytes.data(), bytes.size()));
  ASSERT_TRUE(file->Close());
}

std::string ReadFileBytes(const std::string& path) {
  auto file = platform::env().OpenFile(path, platform::OpenMode::kRead);
  if (!file) {
    ADD_FAILURE() << "cannot open " << path;
    return {};
  }
  std::string bytes;
  char chunk[4096];
  size_t got = 0;
  while (file->Read(chunk, sizeof chunk, &got) && got > 0) bytes.append(chunk, got);
  return bytes;
}

void MakeFolders(const std::string& path) {
  // Runs one past the last byte so that the final level is made too: "C:\a\b" gives "C:"
  // (skipped), "C:\a" and "C:\a\b".
  for (size_t i = 0; i <= path.size(); ++i) {
    if (i < path.size() && platform::env().IsLeadByte(static_cast<unsigned char>(path[i]))) {
      ++i;  // a trail byte 0x5C is not a separator
    } else if (i == path.size() || path[i] == '\\') {
      std::string level = path.substr(0, i);
      if (!level.empty() && level.back() != ':' && !Exists(level)) {
        platform::env().MakeFolder(level);
      }
    }
  }
}

bool Exists(const std::string& path) { return platform::env().GetAttributes(path).has_value(); }

void RemoveFolderTree(const std::string& folder) {
  RemoveAll(folder.back() == '\\' ? folder : folder + "\\");
}

void SetReadOnly(const std::string& path, bool readOnly) {
  if (!readOnly) {
    ASSERT_TRUE(platform::env().MakeOrdinary(path));
    return;
  }
  // The seam only ever clears the attribute, so the tests set it with the system's own call.
#ifdef _WIN32
  DWORD attributes = GetFileAttributesA(path.c_str());
  // The failure value has all bits set, so it must be caught before the OR below.
  ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES) << path;
  ASSERT_TRUE(SetFileAttributesA(path.c_str(), attributes | FILE_ATTRIBUTE_READONLY));
#else
  ASSERT_EQ(chmod(platform::host::ToHostPath(path).c_str(), 0444), 0) << path;
#endif
}

void MakeHardLink(const std::string& link, const std::string& file) {
#ifdef _WIN32
  ASSERT_TRUE(CreateHardLinkA(link.c_str(), file.c_str(), nullptr)) << link;
#else
  // link() takes the existing file first, the reverse of CreateHardLinkA.
  ASSERT_EQ(
      ::link(platform::host::ToHostPath(file).c_str(), platform::host::ToHostPath(link).c_str()), 0)
      << link;
#endif
}

}  // namespace testing_support
