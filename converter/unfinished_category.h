// The category folder a run is filling, recorded for a run that ends abruptly (the process
// killed, a crash, a power cut) between making the folder and registering it: such a folder is
// listed nowhere, the destination never shows it, and nothing else would ever remove it. The
// record lies beside the extraction's clean-up log, in the user's application-data folder at
// Kaltor\Melvato\category.log: the folder's path and the category file's path, a line each.
#ifndef CONVERTER_UNFINISHED_CATEGORY_H_
#define CONVERTER_UNFINISHED_CATEGORY_H_

#include "runtime/qv_string.h"

namespace QV {

// Records the folder before the first picture goes in; false when the record cannot be
// written (the run goes on: only a crash of this run would then leave the folder behind).
bool RecordUnfinishedCategory(const QV_String& categoryFolder, const QV_String& categoryFile);
// The folder is registered, or removed: a later run has nothing to do for it. A folder that is
// still there and unlisted keeps its record, so that the next run tries again.
void CloseUnfinishedCategory();
// At the start of a run: removes the folder an earlier run recorded for this category file, when
// it is still a category folder of the file's data folder that the file does not list, and
// nothing else; a category file that is there but cannot be read lists it as far as this is
// concerned.
void RemoveUnfinishedCategory(const QV_String& categoryFile);

}  // namespace QV

#endif  // CONVERTER_UNFINISHED_CATEGORY_H_
