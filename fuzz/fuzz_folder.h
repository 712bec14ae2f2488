// Where a fuzz target puts the files it makes from its input. Each process has a drive root of
// its own (the host stand-in maps "C:\" and the other drives below it), so that paths in saved
// inputs mean the same in every run and nothing a target does reaches other files; the root
// is removed as the process ends.
#ifndef FUZZ_FUZZ_FOLDER_H_
#define FUZZ_FUZZ_FOLDER_H_

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzzing {

// Gives the process its own root, once; every function below calls it first.
void UseOwnRoot();

// The path, in Windows terms, of a file of that name in the temporary folder.
std::string FuzzPath(const std::string& name);

// Replaces the file with the bytes, making the missing folders; aborts when that is
// impossible, since no input could then be tried.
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
