// The host build's own reading and writing of Windows profile (INI) files, with the results that
// GetPrivateProfileStringA and WritePrivateProfileStringA give for code page 932 text. Paths are
// host paths; the host Env maps Windows paths before calling.
#ifndef PLATFORM_HOST_PROFILE_FILE_H_
#define PLATFORM_HOST_PROFILE_FILE_H_

#include <cstddef>
#include <optional>
#include <string>

namespace platform::host {

// The value of the key, or defaultValue when the file, section or key is missing, cut to
// bufferSize - 1 bytes without splitting a double-byte character.
std::string ReadProfileString(const std::string& section, const std::string& key,
                              const std::string& defaultValue, size_t bufferSize,
                              const std::string& hostPath);

// Sets the key, creating the file and the section as needed; no value deletes the key. Lines
// other than the key's are kept; line ends become CRLF (platform/profile_text.h). A write that
// changes nothing leaves the file alone. The file is replaced whole, so a failed write leaves
// the old one.
bool WriteProfileString(const std::string& section, const std::string& key,
                        const std::optional<std::string>& value, const std::string& hostPath);

}  // namespace platform::host

#endif  // PLATFORM_HOST_PROFILE_FILE_H_
