// Reading and writing INI-format settings: the converter's own "DataConv.ini" beside the program
// and the destination application's files. A missing value reads as an absent string, a key
// with no value as the empty text.
#ifndef RUNTIME_SETTINGS_H_
#define RUNTIME_SETTINGS_H_

#include "runtime/qv_string.h"

namespace QV {

// The buffer a value is first read into; a value that fills it is read again into a larger one.
inline constexpr int kSettingBufferSize = 10000;
// What the profile reader returns for a missing key. A key whose value is this very text
// therefore reads as absent too.
inline constexpr const char* kMissingValueMarker = "errorString";
inline constexpr const char* kSettingsFileName = "DataConv.ini";

// The whole value of the key, however long; absent when the file, section or key is missing.
// Each backslash followed by 'n' becomes a line feed, so that message texts can span lines.
QV_String ReadIniString(const char* section, const char* key, const char* path);
// ReadIniString on a file of the settings folder (the program's folder, "Env\DataConv\").
QV_String ReadSetting(const char* section, const char* key,
                      const char* fileName = kSettingsFileName);
// The settings folder, with a trailing backslash.
QV_String SettingsFolder();
// Writes the key, creating the file and the section as needed; an absent value removes the key.
// Callers always pass a section and a key.
bool WriteIniString(const QV_String& value, const char* section, const char* key, const char* path);

}  // namespace QV

#endif  // RUNTIME_SETTINGS_H_
