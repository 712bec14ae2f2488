#include "extraction/record_name.h"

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

}  // namespace

RecordNamePlace PlaceOfRecordName(const std::string& name) {
  platform::Env& env = platform::env();
  bool separated = false;
  size_t componentStart = 0;
  // One past the end counts as a separator, so that the last component is checked too.
  for (size_t i = 0; i <= name.size(); ++i) {
    if (i < name.size() && env.IsLeadByte(static_cast<unsigned char>(name[i]))) {
      ++i;  // a trail byte may equal a backslash or a colon and is neither
      continue;
    }
    char c = i < name.size() ? name[i] : '\\';
    if (c == ':') return RecordNamePlace::kOutsideFolder;
    if (c != '\\' && c != '/') continue;
    if (i == 0) return RecordNamePlace::kOutsideFolder;
    std::string_view component(name.data() + componentStart, i - componentStart);
    if (component == ".." || IsDeviceName(component)) return RecordNamePlace::kOutsideFolder;
    if (i < name.size()) separated = true;
    componentStart = i + 1;
  }
  return separated ? RecordNamePlace::kInSubFolder : RecordNamePlace::kInFolder;
}

}  // namespace extraction
