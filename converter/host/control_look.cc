// The host build shows no windows: there is no control look to choose.
#include "converter/albrix2_data_conv_app.h"

namespace QV {

void EnableControlLook() {}

}  // namespace QV
