// How the host build stands in for Windows paths: a drive letter maps to a folder under a root
// that tests may set, so "C:\Box\a.xpb" is "<root>/c/Box/a.xpb". Only separator backslashes
// become slashes; the trail byte 0x5C of a double-byte character is kept, so Shift-JIS names
// stay Shift-JIS bytes on disk. Paths without a drive letter keep their place.
#ifndef PLATFORM_HOST_HOST_PATHS_H_
#define PLATFORM_HOST_HOST_PATHS_H_

#include <string>
#include <string_view>

#include "platform/code_page_932.h"

namespace platform::host {

// The folder that holds the drive folders: the one the environment variable names, else one per
// user under the temporary folder.
inline constexpr char kRootVariable[] = "QV_HOST_ROOT";
void SetRoot(const std::string& root);
// Makes a new, empty root under the temporary folder and answers its path; empty on failure.
std::string MakeFreshRoot();
const std::string& Root();

std::string ToHostPath(const std::string& windowsPath);

using platform::IsLeadByte932;

// Upper-cases the letters that have a case in code page 932 (ASCII, full-width Latin, Greek and
// Cyrillic), stepping over double-byte characters as the Windows functions do.
std::string ToUpper932(std::string_view text);

}  // namespace platform::host

#endif  // PLATFORM_HOST_HOST_PATHS_H_
