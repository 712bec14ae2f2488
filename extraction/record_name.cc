#include "extraction/record_name.h"

#include "platform/env.h"

namespace extraction {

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
    if (name.compare(componentStart, i - componentStart, "..") == 0 && i - componentStart == 2) {
      return RecordNamePlace::kOutsideFolder;
    }
    if (i < name.size()) separated = true;
    componentStart = i + 1;
  }
  return separated ? RecordNamePlace::kInSubFolder : RecordNamePlace::kInFolder;
}

}  // namespace extraction
