#include "extraction/record_name.h"

#include <string_view>

#include "platform/env.h"

namespace extraction {
namespace {

// Names the system takes for its devices in any folder, with any extension, in any letter case.
constexpr std::string_view kDeviceNames[] = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
constexpr std::string_view kNumberedDevices[] = {"COM", "LPT"};  // followed by one digit

bool EqualsIgnoringCase(std::string_view text, std::string_view upper) {
  if (text.size() != upper.size()) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != upper[i]) return false;
  }
  return true;
}

// A component such as "NUL", "com1.jpg" or "Con .txt" opens a device instead of a file: what is
// written there goes to a port or a console, and what is read comes from one.
bool IsDeviceName(std::string_view component) {
  std::string_view base = component.substr(0, component.find('.'));
  while (!base.empty() && base.back() == ' ') base.remove_suffix(1);
  for (std::string_view device : kDeviceNames) {
    if (EqualsIgnoringCase(base, device)) return true;
  }
  for (std::string_view device : kNumberedDevices) {
    if (base.size() == device.size() + 1 && base.back() >= '0' && base.back() <= '9' &&
        EqualsIgnoringCase(base.substr(0, device.size()), device)) {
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
