// The whole conversion of one run, in phases: the extraction library reads the photo boxes and
// writes the list file, a line per picture with its comment; the driver looks back at earlier
// migrations into the destination, groups the listed pictures into albums and shows the plan,
// has a new category folder made and filled by the album worker under the progress window, then
// registers the category. Each phase lets the run go on or ends it; however it ends, what the
// run left outside the destination goes, and the report says what came over or why nothing did
// (a run the user called off before anything was made ends without one).
#ifndef CONVERTER_CONVERSION_DRIVER_H_
#define CONVERTER_CONVERSION_DRIVER_H_

#include "converter/destination_paths.h"
#include "converter/extraction_library.h"

namespace QV {

// Runs the conversion; parent, if any, owns the progress window. True when every album was
// made and the category registered.
bool RunConversion(void* parent, const DestinationPaths& paths, ExtractionLibrary& library);

}  // namespace QV

#endif  // CONVERTER_CONVERSION_DRIVER_H_
