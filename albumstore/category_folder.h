// The category folder that receives the albums of one conversion run: a new folder "a%05d" in
// the destination data folder, numbered with the smallest number that no folder there uses (its
// name in any case) and the category list does not name.
#ifndef ALBUMSTORE_CATEGORY_FOLDER_H_
#define ALBUMSTORE_CATEGORY_FOLDER_H_

#include <cstdint>
#include <vector>

#include "runtime/qv_string.h"

namespace QV {

// The message templates get a buffer of this size; longer texts are cut to fit.
inline constexpr int32_t kFolderMessageBufferSize = 2000;

// Makes the data folder when it is missing (level by level), picks the first category number
// that no folder there uses and that is not listed (a listed number whose folder is gone still
// names a category), makes "<dataFolder>\a%05d" and returns its path with a trailing backslash.
// The data folder may end with a backslash or not. number is -1 until a number has been chosen
// and keeps it even when that folder cannot be made. An absent result is the only failure signal:
// the user has already been told (messages "ERR_DSTGETDIRENTRY" and "ERR_MAKEDSTDIR").
QV_String CreateCategoryFolder(const char* dataFolder, const std::vector<int32_t>& listed,
                               int32_t& number);

// Makes one folder (given with or without a trailing backslash); when that fails, shows the
// message "ERR_MAKEDSTDIR" with the folder's path and returns false.
bool MakeFolder(const char* path);

}  // namespace QV

#endif  // ALBUMSTORE_CATEGORY_FOLDER_H_
