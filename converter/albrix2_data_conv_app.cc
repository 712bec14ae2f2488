/*
 * Takes one start of the converter from its settings to the conversion. Names and keys come from
 * the "SYSTEM" section through Setting; an absent mutex key or window class leaves its check out.
 * PrepareStart fills the base folders first, because ResolveDestination builds destination_ on
 * them, and InitInstance then hands destination_ to RunConversion. The instance mutex is taken in
 * PrepareStart and held across the conversion.
 */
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

  QV_String name = Setting("APPNAME");
  if (!name.IsAbsent()) SetApplicationName(name);

  // Taken before the destination is probed and the user is asked, so a second converter shows
  // neither message.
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
