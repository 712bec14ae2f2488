// Where a path leads as Windows resolves it, for fuzz targets that must tell whether an
// operation stays inside the folders it may touch. The resolution leans to the side of going
// further than Windows would wherever Windows is not plainly known:
//   - escapes of the seam are read by its own rule (platform/path_escape.h), so that a rule that
//     lets an escape spell a separator is caught;
//   - backslash and slash separate; a trail byte 0x5C of a double-byte character does not;
//   - "." and ".." are resolved, and ".." never climbs above the drive;
//   - trailing dots and spaces of a component are dropped; a component of dots and spaces alone
//     counts as ".." when it holds two dots or more;
//   - a colon past the drive ends the path: what follows names a stream of the file before it;
//   - a last component that is a device name (NUL, com1.jpg) names that device.
// Letter case is ignored when places are compared.
#ifndef FUZZ_WINDOWS_PATH_H_
#define FUZZ_WINDOWS_PATH_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fuzzing {

struct WindowsPlace {
  std::vector<std::string> components;  // the drive ("C:") first; as spelled, escapes read
  bool stream = false;                  // a stream of the file the components name
  bool device = false;                  // the last component names a device

  // The place as a path: the components joined by backslashes.
  std::string Path() const;
  // Whether this place is the folder's own or lies below it.
  bool IsWithin(const WindowsPlace& folder) const;
  // Whether this place is that file itself (a stream of it counts).
  bool IsFile(const WindowsPlace& file) const;
};

// None for a path that starts nowhere fixed: relative, rooted without a drive, drive-relative
// ("C:x"), network or device-namespace paths.
std::optional<WindowsPlace> ResolveWindowsPath(std::string_view path);

}  // namespace fuzzing

#endif  // FUZZ_WINDOWS_PATH_H_
