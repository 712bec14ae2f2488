/*
 * Gives each fuzzing process a private drive root and moves bytes to and from files below it. The
 * root is set up by whichever path or file helper is called first, and the files themselves are
 * then opened through platform::env(). A file that cannot be opened or written ends the process by
 * abort, so callers get no error value to test.
 */
#include "fuzz/fuzz_folder.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "platform/env.h"
#include "platform/host/host_paths.h"

namespace fuzzing {

void UseOwnRoot() {
  static bool done = [] {
    const char* tmp = std::getenv("TMPDIR");
    std::string base = (tmp != nullptr && *tmp != '\0') ? tmp : "/tmp";
    platform::host::SetRoot(base + "/qv-fuzz-root-" + std::to_string(::getpid()));
    std::filesystem::create_directories(platform::host::Root());
    // The handler runs on a normal exit; std::abort skips it, so the root of a process ended by
    // Fail stays on disk.
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(platform::host::Root(), ignored);
    });
    return true;
  }();
  (void)done;
}

std::string FuzzPath(const std::string& name) {
  UseOwnRoot();
  return platform::env().TempFolder() + name;
}

void WriteBytes(const std::string& path, const void* bytes, size_t size) {
  UseOwnRoot();
  std::filesystem::path host = platform::host::ToHostPath(path);
  std::error_code ignored;
  std::filesystem::create_directories(host.parent_path(), ignored);
  auto file = platform::env().OpenFile(path, platform::OpenMode::kCreate);
  if (!file || !file->Write(bytes, size) || !file->Close()) {
    std::fprintf(stderr, "cannot write %s\n", path.c_str());
    std::abort();
  }
}

std::string ReadBytes(const std::string& path) {
  UseOwnRoot();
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
