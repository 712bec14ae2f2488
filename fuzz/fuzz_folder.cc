#include "fuzz/fuzz_folder.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <set>

#include "platform/env.h"

namespace fuzzing {
namespace {

struct Folder {
  std::string path;
  std::set<std::string> files;
};

Folder& TheFolder() {
  static Folder* folder = [] {
    auto* f = new Folder;
    f->path = platform::env().TempFolder() + "fuzz-" + std::to_string(::getpid());
    platform::env().MakeFolder(f->path);
    f->path += "\\";
    std::atexit([] {
      Folder& made = TheFolder();
      for (const std::string& file : made.files) {
        platform::env().MakeWritable(file);
        platform::env().RemoveFile(file);
      }
      platform::env().RemoveFolder(made.path.substr(0, made.path.size() - 1));
    });
    return f;
  }();
  return *folder;
}

}  // namespace

std::string FuzzPath(const std::string& name) {
  Folder& folder = TheFolder();
  std::string path = folder.path + name;
  // Files the engine makes beside its own: the backup and the temporary file of a save.
  for (const char* suffix : {"", ".bak", ".$$$"}) folder.files.insert(path + suffix);
  return path;
}

void WriteBytes(const std::string& path, const void* bytes, size_t size) {
  auto file = platform::env().OpenFile(path, platform::OpenMode::kCreate);
  if (!file || !file->Write(bytes, size) || !file->Close()) {
    std::fprintf(stderr, "cannot write %s\n", path.c_str());
    std::abort();
  }
}

std::string ReadBytes(const std::string& path) {
  auto file = platform::env().OpenFile(path, platform::OpenMode::kRead);
  if (!file) {
    std::fprintf(stderr, "cannot read %s\n", path.c_str());
    std::abort();
  }
  std::string bytes;
  char chunk[4096];
  size_t got = 0;
  while (file->Read(chunk, sizeof chunk, &got) && got > 0) bytes.append(chunk, got);
  return bytes;
}

void Fail(const char* what) {
  std::fprintf(stderr, "fuzz target found a fault: %s\n", what);
  std::abort();
}

}  // namespace fuzzing
