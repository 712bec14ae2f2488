// The whole conversion of one run: the extraction library reads the photo boxes and writes the
// list file, a line per picture with its comment; the driver groups the listed pictures into
// albums, has a new category folder made and filled by the album worker under the progress
// window, then registers the category or reports why not; at the end the list file goes.
#ifndef CONVERTER_CONVERSION_DRIVER_H_
#define CONVERTER_CONVERSION_DRIVER_H_

#include "converter/destination_paths.h"
#include "converter/extraction_library.h"

namespace QV {

// The list file is made in the temporary folder with this prefix, unless the settings name a
// fixed path ("TmpLogFileName"), which is then kept after the run.
inline constexpr const char* kListFilePrefix = "DataConv_";
// The list file's name when no unique file can be made in the temporary folder.
inline constexpr const char* kFallbackListFileName = "__DataConv__Tmp.tmp";
// The temporary folder when the system names none.
inline constexpr const char* kFallbackTempFolder = "C:\\";

// Runs the conversion; parent, if any, owns the progress window. True when every album was
// made and the category registered.
bool RunConversion(void* parent, const DestinationPaths& paths, ExtractionLibrary& library);

}  // namespace QV

#endif  // CONVERTER_CONVERSION_DRIVER_H_
