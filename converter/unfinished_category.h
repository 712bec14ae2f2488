// The category folders that runs were filling, recorded for a run that ends abruptly (the
// process killed, a crash, a power cut) between making its folder and registering it: such a
// folder is listed nowhere, the destination never shows it, and nothing else would ever remove
// it. The record, Kaltor\Melvato\category.log in the user's application-data folder, holds an
// entry per such folder: the folder's path and its category file's path, a line each. A run
// touches only the entries of its own category file; those of another destination wait for a
// run of that one.
#ifndef CONVERTER_UNFINISHED_CATEGORY_H_
#define CONVERTER_UNFINISHED_CATEGORY_H_

#include "runtime/qv_string.h"

namespace QV {

// Records the folder before the first picture goes in, beside the entries already recorded;
// false when the record cannot be read or written (the run goes on: only a crash of this run
// would then leave the folder behind).
bool RecordUnfinishedCategory(const QV_String& categoryFolder, const QV_String& categoryFile);
// For a folder that is registered, or removed: its entry goes, and a later run has nothing to do
// for it. A folder that could not be removed is not closed, so that the next run tries again.
void CloseUnfinishedCategory(const QV_String& categoryFolder);
// At the start of a run: removes each folder recorded for this category file, when it is still
// a category folder of the file's data folder that the file does not list, and nothing else; a
// category file that is there but cannot be read lists it as far as this is concerned. An entry
// stays only while its folder could not be removed.
void RemoveUnfinishedCategory(const QV_String& categoryFile);

}  // namespace QV

#endif  // CONVERTER_UNFINISHED_CATEGORY_H_
