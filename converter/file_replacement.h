// A file of the user's replaced whole or not at all. The new bytes go to a file beside it, are
// flushed to the disk and read back, and only then take the file's name in one step that
// survives a power cut: a crash, a power cut or a full disk at any moment leaves the old file or
// the new one, each whole, and never a file emptied or cut short.
#ifndef CONVERTER_FILE_REPLACEMENT_H_
#define CONVERTER_FILE_REPLACEMENT_H_

#include <optional>
#include <string>
#include <string_view>

namespace QV {

// The name beside the file that its new bytes take until they replace it.
inline constexpr const char* kReplacementSuffix = ".$$$";

// The bytes of a file that is to be replaced: empty when the file is surely not there (the
// file system says so, or a folder above it is missing); none when it may be there but cannot
// be read whole, since it must then not be replaced either.
std::optional<std::string> ReadFileToReplace(const char* path);

// Puts the bytes in place of the file (or makes it); false when any step fails, and then the
// file is as it was and nothing is left beside it.
bool ReplaceFileWhole(const char* path, std::string_view bytes);

}  // namespace QV

#endif  // CONVERTER_FILE_REPLACEMENT_H_
