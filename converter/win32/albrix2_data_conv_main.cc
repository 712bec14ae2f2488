// Albrix2_DataConv.exe: a program without a main window. Everything happens in the application
// object's InitInstance, in message boxes and modal windows; then the program ends.
#include <windows.h>

#include "converter/albrix2_data_conv_app.h"
#include "converter/extraction_library.h"
#include "include/plmr_data_conv.h"

namespace {

// The extraction library the program was linked against: PLMRDataConv.dll's imports.
class LinkedExtractionLibrary : public QV::ExtractionLibrary {
 public:
  int Start(const char* listFilePath) override { return ::Start(listFilePath); }
  int Clean() override { return ::Clean(); }
};

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  LinkedExtractionLibrary library;
  QV::CAlbrix2_DataConvApp app(library);
  app.InitInstance();
  return 0;
}
