// The folder where a fuzz target puts the files it makes from its input: one per process,
// under the seam's temporary folder, emptied of the target's files as the process ends.
#ifndef FUZZ_FUZZ_FOLDER_H_
#define FUZZ_FUZZ_FOLDER_H_

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzzing {

// The path, in Windows terms, of a file of that name in the process's folder. The file is
// removed when the process ends normally.
std::string FuzzPath(const std::string& name);

// Replaces the file with the bytes; aborts when that is impossible, since no input could then
// be tried.
void WriteBytes(const std::string& path, const void* bytes, size_t size);
inline void WriteBytes(const std::string& path, const std::string& bytes) {
  WriteBytes(path, bytes.data(), bytes.size());
}
// The bytes of a file; aborts when it cannot be read.
std::string ReadBytes(const std::string& path);

// Reports a fault the target has found and ends the process, so that the fuzzer keeps the input.
[[noreturn]] void Fail(const char* what);
inline void Check(bool holds, const char* what) {
  if (!holds) Fail(what);
}

}  // namespace fuzzing

#endif  // FUZZ_FUZZ_FOLDER_H_
