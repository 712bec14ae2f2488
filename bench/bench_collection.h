// What the growth benchmarks lay out once per size and then read again and again: folders of
// empty picture files, photo-box files, list files. Everything lies in one scratch folder per
// program, removed when the program ends.
#ifndef BENCH_BENCH_COLLECTION_H_
#define BENCH_BENCH_COLLECTION_H_

#include <string>

#include "platform/env.h"
#include "tests/support/scratch_folder.h"

namespace bench {

// The scratch folder of this program (with a trailing backslash).
inline const std::string& ScratchPath() {
  static testing_support::ScratchFolder folder;
  return folder.path();
}

// Writes a file with these bytes through the seam; an empty text makes an empty file.
inline void PutFile(const std::string& path, const std::string& bytes = "") {
  auto file = platform::env().OpenFile(path, platform::OpenMode::kCreate);
  if (file && !bytes.empty()) file->Write(bytes.data(), bytes.size());
}

// A comment as a user writes one: a line of Japanese text (code page 932) and a date.
inline std::string CommentOf(int i) {
  return "\x8a\x43\x82\xcc\x8e\xca\x90\x5e no. " + std::to_string(i) + "\r\n2019/08/15";
}

}  // namespace bench

#endif  // BENCH_BENCH_COLLECTION_H_
