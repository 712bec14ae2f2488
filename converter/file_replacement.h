// A file of the user's replaced whole or not at all. The new bytes go to a new file beside it,
// are flushed to the disk and read back, and only then take the file's name in one step that
// survives a power cut: a crash, a power cut or a full disk at any moment leaves the old file or
// the new one, each whole, and never a file emptied or cut short.
//
// The new file is made new, under a name that nothing has taken: an entry of that name may be
// the user's, or a second name (a hard link) of another file, and is never opened, cut or
// renamed. Until the new file is renamed or removed, a record in the user's application-data
// folder (Kaltor\Melvato\replacement.log) names it as the run's own, so that a later replacement
// removes it when the run ends abruptly.
#ifndef CONVERTER_FILE_REPLACEMENT_H_
#define CONVERTER_FILE_REPLACEMENT_H_

#include <optional>
#include <string>
#include <string_view>

namespace QV {

// How the names beside the file that its new bytes take until they replace it end: the first
// is the file's name and this suffix, the next ones have a number before it (".2.$$$").
inline constexpr const char* kReplacementSuffix = ".$$$";

// The bytes of a file that is to be replaced: empty when the file is surely not there (the
// file system says so, or a folder above it is missing); none when it may be there but cannot
// be read whole, since it must then not be replaced either.
std::optional<std::string> ReadFileToReplace(const char* path);

// Puts the bytes in place of the file (or makes it); false when any step fails, and then the
// file is as it was and nothing of the run's is left beside it. First removes what an earlier
// run that ended abruptly recorded as left beside a file.
bool ReplaceFileWhole(const char* path, std::string_view bytes);

}  // namespace QV

#endif  // CONVERTER_FILE_REPLACEMENT_H_
