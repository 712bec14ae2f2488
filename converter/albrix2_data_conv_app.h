// CAlbrix2_DataConvApp: the converter program without a main window. One start is one
// conversion attempt: start-up resolves the folders and files the run works with, makes sure
// only one converter runs and the destination application does not, and asks the user to
// confirm; then the conversion runs, and the program ends.
#ifndef CONVERTER_ALBRIX2_DATA_CONV_APP_H_
#define CONVERTER_ALBRIX2_DATA_CONV_APP_H_

#include <memory>

#include "converter/destination_paths.h"
#include "converter/extraction_library.h"
#include "platform/env.h"
#include "runtime/qv_string.h"

namespace QV {

class CAlbrix2_DataConvApp {
 public:
  explicit CAlbrix2_DataConvApp(ExtractionLibrary& library) : library_(library) {}
  ~CAlbrix2_DataConvApp() { ReleaseInstanceMutex(); }
  CAlbrix2_DataConvApp(const CAlbrix2_DataConvApp&) = delete;
  CAlbrix2_DataConvApp& operator=(const CAlbrix2_DataConvApp&) = delete;

  // Start-up, the conversion when start-up allows it, the instance mutex released. Always false:
  // the program ends without a message loop of its own.
  bool InitInstance();
  // The start-up checks, in order; true when the conversion may run. A second converter ends
  // here silently; a running destination application is reported; the user is asked last.
  bool PrepareStart();
  // Lets other converters start again; safe to call more than once.
  void ReleaseInstanceMutex();

  // The shell folder's path with a trailing backslash; absent when the shell has none.
  static QV_String GetSpecialFolder(platform::SpecialFolder which);
  // The running program's folder in its long form, with exactly one trailing backslash.
  static QV_String GetModuleFolder();

  // What PrepareStart resolved.
  const QV_String& ProgramFolder() const { return programFolder_; }
  const QV_String& ApplicationDataFolder() const { return applicationDataFolder_; }
  const QV_String& DocumentsFolder() const { return documentsFolder_; }
  const DestinationPaths& Destination() const { return destination_; }

 private:
  // True when the instance mutex existed already: another converter runs.
  bool TakeInstanceMutex();
  // True when the destination application runs, by its mutex or its main window.
  bool DestinationRuns();
  void ResolveDestination();

  ExtractionLibrary& library_;
  std::unique_ptr<platform::NamedMutex> instanceMutex_;
  QV_String programFolder_;
  QV_String applicationDataFolder_;
  QV_String documentsFolder_;
  DestinationPaths destination_;
};

// Gives the dialogs the system's current control look; nothing where there are no windows.
void EnableControlLook();

}  // namespace QV

#endif  // CONVERTER_ALBRIX2_DATA_CONV_APP_H_
