#include "extraction/record_name.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "platform/env.h"

namespace extraction {
namespace {

// Names the system takes for its devices in any folder, with any extension, in any letter case.
constexpr std::string_view kDeviceNames[] = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
constexpr std::string_view kNumberedDevices[] = {"COM", "LPT"};  // followed by one digit

// A component such as "NUL", "com1.jpg" or "Con .txt" opens a device instead of a file: what is
// written there goes to a port or a console, and what is read comes from one.
bool IsDeviceName(std::string_view component) {
  std::string_view base = component.substr(0, component.find('.'));
  while (!base.empty() && base.back() == ' ') base.remove_suffix(1);
  std::string upper = platform::env().ToUpper(base);
  for (std::string_view device : kDeviceNames) {
    if (upper == device) return true;
  }
  for (std::string_view device : kNumberedDevices) {
    if (upper.size() == device.size() + 1 && upper.back() >= '0' && upper.back() <= '9' &&
        upper.starts_with(device)) {
      return true;
    }
  }
  return false;
}

// ".." and what Windows may take for it: trailing dots and spaces are dropped from names in ways
// it does not document, so ". ." or "..." might climb as well; and no file name is made of dots
// and spaces alone.
bool IsParentLike(std::string_view component) {
  return component.find_first_not_of(". ") == std::string_view::npos &&
         std::count(component.begin(), component.end(), '.') >= 2;
}

// Characters that no Windows file name holds. A name with one names no file of the folder: at
// best the system refuses it, at worst it means something else ("*" and "?" match other files,
// and "<U+005C>" is how the seam spells a character the code page cannot).
bool IsForbiddenInFileName(char c) {
  constexpr std::string_view kForbidden = "<>\"|?*";
  return static_cast<unsigned char>(c) < 0x20 || kForbidden.find(c) != std::string_view::npos;
}

}  // namespace

RecordNamePlace PlaceOfRecordName(const std::string& name) {
  platform::Env& env = platform::env();
  bool separated = false;
  size_t componentStart = 0;
  // One past the end counts as a separator, so that the last component is checked too.
  for (size_t i = 0; i <= name.size(); ++i) {
    // A trail byte may equal a backslash, a colon or '|' and is none of them. A lead byte that
    // ends the name has no trail byte to step over: the last component must still be checked.
    if (i + 1 < name.size() && env.IsLeadByte(static_cast<unsigned char>(name[i]))) {
      ++i;
      continue;
    }
    char c = i < name.size() ? name[i] : '\\';
    if (c == ':' || IsForbiddenInFileName(c)) return RecordNamePlace::kOutsideFolder;
    if (c != '\\' && c != '/') continue;
    if (i == 0) return RecordNamePlace::kOutsideFolder;
    std::string_view component(name.data() + componentStart, i - componentStart);
    if (IsParentLike(component) || IsDeviceName(component)) return RecordNamePlace::kOutsideFolder;
    if (i < name.size()) separated = true;
    componentStart = i + 1;
  }
  return separated ? RecordNamePlace::kInSubFolder : RecordNamePlace::kInFolder;
}

}  // namespace extraction
