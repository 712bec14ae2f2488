// The common controls of the system's current look (the program's manifest asks for version 6):
// they must be registered before the first dialog uses them.
#include <windows.h>
// After windows.h.
#include <commctrl.h>

#include "converter/albrix2_data_conv_app.h"

namespace QV {

void EnableControlLook() {
  INITCOMMONCONTROLSEX classes = {sizeof classes, ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS};
  InitCommonControlsEx(&classes);
}

}  // namespace QV
