#include "runtime/file_utils.h"

#include <cstdlib>
#include <limits>
#include <new>
#include <string>

#include "platform/env.h"

namespace QV {
namespace {

bool IsDotEntry(const std::string& name) { return name == "." || name == ".."; }

}  // namespace

FileBuffer::~FileBuffer() { std::free(raw_); }

void FileBuffer::Resize(int32_t size) {
  std::free(raw_);
  raw_ = data_ = nullptr;
  size_ = 0;
  raw_ = static_cast<char*>(std::malloc(static_cast<size_t>(size) + kAlignment));
  if (raw_ == nullptr) throw std::bad_alloc();
  uintptr_t address = reinterpret_cast<uintptr_t>(raw_);
  data_ = raw_ + ((kAlignment - address % kAlignment) % kAlignment);
  size_ = size;
}

namespace {

// The length of an open file, when a buffer of one byte more can still hold it.
bool LengthOf(platform::File& file, int32_t& length) {
  std::optional<int64_t> bytes = file.Length();
  // A size of length + 1 must still fit the buffer's 32-bit size.
  if (!bytes || *bytes >= std::numeric_limits<int32_t>::max()) return false;
  length = static_cast<int32_t>(*bytes);
  return true;
}

}  // namespace

bool FileLength(const char* path, int32_t& length) {
  auto file = platform::env().OpenFile(path, platform::OpenMode::kRead);
  return file && LengthOf(*file, length);
}

// One opening for the length and the bytes: under Wine every opening is a round trip to its
// server, and the driver reads a file for every comment of the collection.
bool ReadWholeFile(const char* path, FileBuffer& buffer) {
  auto file = platform::env().OpenFile(path, platform::OpenMode::kRead);
  int32_t length = 0;
  if (!file || !LengthOf(*file, length)) return false;
  if (buffer.size() != length + 1) buffer.Resize(length + 1);
  // The caller must never see bytes that were not read: a short read is a failure.
  size_t total = 0;
  size_t got = 0;
  while (total < static_cast<size_t>(length) &&
         file->Read(buffer.data() + total, length - total, &got) && got > 0) {
    total += got;
  }
  buffer.data()[total] = '\0';
  return total == static_cast<size_t>(length);
}

void RemoveFile(const char* path) {
  platform::Env& env = platform::env();
  env.MakeOrdinary(path);
  env.RemoveFile(path);
}

bool CopyFileReplace(const char* source, const char* target,
                     const platform::CopyProgress& progress) {
  RemoveFile(target);
  if (!platform::env().CopyFileTo(source, target, false, progress)) return false;
  platform::env().MakeOrdinary(target);
  return true;
}

bool RemoveTree(const char* folder) {
  platform::Env& env = platform::env();
  QV_String withSlash = AddTrailingChar(folder, '\\');
  if (withSlash.IsAbsent()) return true;
  QV_String bare = StripTrailingChar(withSlash.Text(), '\\');
  // A folder that is itself a link or junction goes as a link: what it points to lies outside.
  auto self = env.GetAttributes(bare.Text());
  if (self && self->link) {
    if (self->folder) {
      env.RemoveFolder(bare.Text());
    } else {
      env.RemoveFile(bare.Text());
    }
    return true;
  }
  QV_String pattern = QV_String::Concat(withSlash, QV_String("*.*"));
  if (auto entries = env.ListEntries(pattern.Text())) {
    for (const platform::DirEntry& entry : *entries) {
      if (IsDotEntry(entry.name)) continue;
      QV_String path = QV_String::Concat(withSlash, QV_String(entry.name.c_str()));
      if (entry.attributes.link) {
        // Removing the link itself: descending would delete what lies outside the tree.
        if (entry.attributes.folder) {
          env.RemoveFolder(path.Text());
        } else {
          env.RemoveFile(path.Text());
        }
      } else if (entry.attributes.folder) {
        RemoveTree(path.Text());
      } else {
        RemoveFile(path.Text());
      }
    }
  }
  env.RemoveFolder(bare.Text());
  return true;
}

bool FolderExists(const char* path) {
  QV_String bare = StripTrailingChar(path, '\\');
  if (bare.IsAbsent()) return false;
  auto entries = platform::env().ListEntries(bare.Text());
  if (!entries) return false;
  for (const platform::DirEntry& entry : *entries) {
    if (entry.attributes.folder) return true;
  }
  return false;
}

bool ListFolder(StringArray& names, const char* pattern, bool foldersOnly) {
  names.Clear();
  if (pattern == nullptr) return false;
  auto entries = platform::env().ListEntries(pattern);
  if (!entries) return false;
  for (const platform::DirEntry& entry : *entries) {
    bool wanted =
        foldersOnly ? entry.attributes.folder && !IsDotEntry(entry.name) : !entry.attributes.folder;
    if (wanted) names.Add(QV_String(entry.name.c_str()));
  }
  return true;
}

}  // namespace QV
