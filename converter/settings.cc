/*
 * Reads and writes single values of INI-style settings files through the platform layer.
 * ReadSetting builds the path from the running module's own location and passes it to
 * ReadIniString, which turns each written line break into a real one.
 */
#include "converter/settings.h"

#include <cstring>
#include <optional>
#include <string>

#include "converter/text_functions.h"
#include "platform/env.h"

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
      // A lead byte that ends the value has no trail byte to pair with and is copied here alone.
      out += value[i];
    }
  }
  return QV_String(out.c_str(), static_cast<int32_t>(out.size()));
}

}  // namespace

QV_String ReadIniString(const char* section, const char* key, const char* path) {
  std::string value = platform::env().ReadProfileString(section, key, kMissingValueMarker,
                                                        kSettingBufferSize, path);
  // Getting back the default passed in means that the key is missing.
  if (value == kMissingValueMarker) return QV_String();
  return ExpandLineBreaks(value);
}

QV_String SettingsFolder() {
  std::string module = platform::env().ModulePath();
  QV_String folder = ParentPath(module.c_str());
  // No separator is added in front, so this relies on ParentPath leaving the trailing backslash
  // on.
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
  // An absent value goes on as no text at all, distinct from an empty one.
  if (!value.IsAbsent()) text = value.Text();
  return platform::env().WriteProfileString(section, key, text, path);
}

}  // namespace QV
