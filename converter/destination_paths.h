// Where the destination application keeps what the converter reads and writes, as start-up
// resolves it once from the settings and the user's special folders.
#ifndef CONVERTER_DESTINATION_PATHS_H_
#define CONVERTER_DESTINATION_PATHS_H_

#include "runtime/qv_string.h"
#include "runtime/text_functions.h"

namespace QV {

struct DestinationPaths {
  // The destination application's configuration file: category switch, data-folder override.
  QV_String configFile;
  // The folder that holds the category folders and the category file.
  QV_String dataFolder;
  // The category file's name inside the data folder (absent: no usable file).
  QV_String categoryFileName;
};

// The category file's full path: the data folder and the file's name.
inline QV_String CategoryFilePath(const DestinationPaths& paths) {
  QV_String path = AddTrailingChar(paths.dataFolder.TextOrEmpty(), '\\');
  path.Append(paths.categoryFileName);
  return path;
}

}  // namespace QV

#endif  // CONVERTER_DESTINATION_PATHS_H_
