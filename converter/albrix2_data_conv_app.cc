#include "converter/albrix2_data_conv_app.h"

#include <optional>
#include <string>

#include "converter/conversion_driver.h"
#include "runtime/messages.h"
#include "runtime/settings.h"
#include "runtime/text_functions.h"

namespace QV {
namespace {

constexpr char kSeparator = '\\';

// Shown when the settings file is missing or cannot be read: every other text of the program
// lies in that file, so this one is the program's own.
// "設定ファイル（Env\DataConv\DataConv.ini）が見つからないか、読み取れません。
//  このツールをいったんアンインストールして、もう一度インストールしてください。"
constexpr const char* kNoSettingsMessage =
    "\x90\xdd\x92\xe8\x83\x74\x83\x40\x83\x43\x83\x8b\x81\x69"
    "Env\\DataConv\\DataConv.ini"
    "\x81\x6a\x82\xaa\x8c\xa9\x82\xc2\x82\xa9\x82\xe7\x82\xc8\x82\xa2\x82\xa9\x81\x41"
    "\x93\xc7\x82\xdd\x8e\xe6\x82\xea\x82\xdc\x82\xb9\x82\xf1\x81\x42\n"
    "\x82\xb1\x82\xcc\x83\x63\x81\x5b\x83\x8b\x82\xf0\x82\xa2\x82\xc1\x82\xbd\x82\xf1"
    "\x83\x41\x83\x93\x83\x43\x83\x93\x83\x58\x83\x67\x81\x5b\x83\x8b\x82\xb5\x82\xc4"
    "\x81\x41\x82\xe0\x82\xa4\x88\xea\x93\x78\x83\x43\x83\x93\x83\x58\x83\x67\x81\x5b"
    "\x83\x8b\x82\xb5\x82\xc4\x82\xad\x82\xbe\x82\xb3\x82\xa2\x81\x42";

// Whether the settings file is there and can be read: without it the program would ask an
// empty question and go on with bare folders.
bool SettingsFileReadable() {
  QV_String path = SettingsFolder();
  path.Append(kSettingsFileName);
  return platform::env().OpenFile(path.Text(), platform::OpenMode::kRead) != nullptr;
}

QV_String Setting(const char* key) { return ReadSetting("SYSTEM", key); }

QV_String OrElse(const QV_String& value, const QV_String& fallback) {
  return value.IsAbsent() ? fallback : value;
}

}  // namespace

bool CAlbrix2_DataConvApp::InitInstance() {
  EnableControlLook();
  if (PrepareStart()) RunConversion(nullptr, destination_, library_);
  ReleaseInstanceMutex();
  return false;
}

bool CAlbrix2_DataConvApp::PrepareStart() {
  programFolder_ = GetModuleFolder();
  applicationDataFolder_ =
      OrElse(GetSpecialFolder(platform::SpecialFolder::kApplicationData), programFolder_);
  documentsFolder_ = OrElse(GetSpecialFolder(platform::SpecialFolder::kDocuments), programFolder_);
  if (!SettingsFileReadable()) {
    ShowWarning(QV_String(kNoSettingsMessage));
    return false;
  }

  QV_String name = Setting("APPNAME");
  if (!name.IsAbsent()) SetApplicationName(name);

  if (TakeInstanceMutex()) return false;  // the other converter has the user's attention
  if (DestinationRuns()) {
    ShowMessage("ERR_MAINAPPRUNNING");
    return false;
  }
  ResolveDestination();
  return ConfirmMessage("STARTWARNING");
}

bool CAlbrix2_DataConvApp::TakeInstanceMutex() {
  QV_String key = Setting("MyMutexKey");
  // Without a key no mutex is made, and the run goes on as if no other converter were there.
  if (key.IsAbsent()) return false;
  bool existed = false;
  // Kept, even when another converter created it, until the program ends.
  instanceMutex_ = platform::env().CreateNamedMutex(key.Text(), &existed);
  return existed;
}

bool CAlbrix2_DataConvApp::DestinationRuns() {
  QV_String mutexKey = Setting("AppMutexKey");
  QV_String windowClass = Setting("AppWndClass");
  if (!mutexKey.IsAbsent()) {
    // Only a probe: the destination application holds this mutex while it runs.
    bool existed = false;
    // The mutex returned is dropped at the end of this statement, so the probe does not keep the
    // name alive.
    platform::env().CreateNamedMutex(mutexKey.Text(), &existed);
    if (existed) return true;
  }
  return !windowClass.IsAbsent() && platform::env().IsWindowClassOpen(windowClass.Text());
}

void CAlbrix2_DataConvApp::ResolveDestination() {
  // The base folder ends with a backslash, so the setting joins directly: "C:\Data\" and "App"
  // give "C:\Data\App", then "C:\Data\App\" before the file name.
  QV_String configFolder = QV_String::Concat(applicationDataFolder_, Setting("DstAppDataDir"));
  destination_.configFile = AddTrailingChar(configFolder.Text(), kSeparator);
  destination_.configFile.Append(Setting("DstConfigFileName"));
  destination_.dataFolder = QV_String::Concat(documentsFolder_, Setting("DstDefaultDocDir"));
  destination_.categoryFileName = Setting("SubConfigFileName");

  QV_String section = Setting("DstConfigAddDataDir_Section");
  QV_String key = Setting("DstConfigAddDataDir_Label");
  if (section.IsAbsent() || key.IsAbsent()) return;
  // Read from configFile, which must therefore be complete by now.
  QV_String other = ReadIniString(section.Text(), key.Text(), destination_.configFile.Text());
  // A key left empty keeps the default data folder.
  if (!other.IsAbsent() && other.Length() > 0) destination_.dataFolder = other;
}

void CAlbrix2_DataConvApp::ReleaseInstanceMutex() { instanceMutex_.reset(); }

QV_String CAlbrix2_DataConvApp::GetSpecialFolder(platform::SpecialFolder which) {
  std::optional<std::string> path = platform::env().SpecialFolderPath(which);
  // An empty path counts as absent, so that OrElse can put the program folder in its place.
  if (!path || path->empty()) return QV_String();
  return AddTrailingChar(path->c_str(), kSeparator);
}

QV_String CAlbrix2_DataConvApp::GetModuleFolder() {
  QV_String folder = ParentPath(platform::env().ModulePath().c_str());
  std::string longForm = platform::env().LongPath(folder.TextOrEmpty());
  return AddTrailingChar(longForm.c_str(), kSeparator);
}

}  // namespace QV
