#include "runtime/settings.h"

#include <cstring>
#include <optional>
#include <string>

#include "platform/env.h"
#include "runtime/text_functions.h"

namespace QV {
namespace {

// Steps over double-byte characters: a kanji whose trail byte is 0x5C followed by 'n' is text,
// not a line break.
QV_String ExpandLineBreaks(const std::string& value) {
  platform::Env& env = platform::env();
  std::string out;
  out.reserve(value.size());
  for (size_t i = 0; i < value.size(); ++i) {
    if (env.IsLeadByte(static_cast<unsigned char>(value[i])) && i + 1 < value.size()) {
      out += value[i];
      out += value[++i];
    } else if (value[i] == '\\' && i + 1 < value.size() && value[i + 1] == 'n') {
      out += '\n';
      ++i;
    } else {
      out += value[i];
    }
  }
  return QV_String(out.c_str(), static_cast<int32_t>(out.size()));
}

// The profile reader cuts a value to its buffer without saying so: cut, the value is
// bufferSize - 1 bytes long, or one byte shorter where a double-byte character did not fit. A
// value that long may have been cut, so it is read again into a buffer twice the size until it
// is shorter.
std::string ReadWholeValue(const char* section, const char* key, const char* path) {
  platform::Env& env = platform::env();
  for (size_t size = kSettingBufferSize;; size *= 2) {
    std::string value = env.ReadProfileString(section, key, kMissingValueMarker, size, path);
    if (value.size() + 2 < size) return value;
  }
}

}  // namespace

QV_String ReadIniString(const char* section, const char* key, const char* path) {
  std::string value = ReadWholeValue(section, key, path);
  if (value == kMissingValueMarker) return QV_String();
  return ExpandLineBreaks(value);
}

QV_String SettingsFolder() {
  std::string module = platform::env().ModulePath();
  QV_String folder = ParentPath(module.c_str());
  folder.Append("Env\\DataConv\\");
  return folder;
}

QV_String ReadSetting(const char* section, const char* key, const char* fileName) {
  QV_String path = SettingsFolder();
  path.Append(fileName);
  return ReadIniString(section, key, path.Text());
}

bool WriteIniString(const QV_String& value, const char* section, const char* key,
                    const char* path) {
  std::optional<std::string> text;
  if (!value.IsAbsent()) text = value.Text();
  return platform::env().WriteProfileString(section, key, text, path);
}

}  // namespace QV
