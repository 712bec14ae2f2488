// The photo boxes migrated before, kept so that a later run can say so rather than copy every
// picture a second time: the user is told to run again once a missing drive is back, and may
// confirm the same photo boxes as before.
//
// The record, Kaltor\Melvato\migrations.log in the user's application-data folder, holds a line
// per photo box of each run that registered its category: the category file, the category's
// number, the date and the photo-box file, separated by tabs (no path holds one). A run that
// failed, was stopped or was killed registered nothing and records nothing. An entry counts only
// while its destination still shows the category: one the user has deleted in the destination
// no longer holds the pictures.
#ifndef CONVERTER_MIGRATION_HISTORY_H_
#define CONVERTER_MIGRATION_HISTORY_H_

#include <cstdint>
#include <string>
#include <vector>

#include "converter/destination_paths.h"

namespace QV {

struct EarlierMigration {
  std::string photoBox;
  std::string date;  // "2027-01-03", of the latest run that migrated it
};

// Of these photo-box files, those migrated before into a category the destination still lists
// and holds, in the order given; compared without regard to letter case, as Windows names files.
std::vector<EarlierMigration> EarlierMigrations(const DestinationPaths& paths,
                                                const std::vector<std::string>& photoBoxes);

// Records the photo boxes of a run whose category is registered under this number. Entries of
// this destination whose category is gone, or that name an earlier category of this number,
// are dropped meanwhile; those of other destinations stay. False
// when the record cannot be read or written (the run is complete all the same).
bool RecordMigration(const DestinationPaths& paths, int32_t categoryNumber,
                     const std::vector<std::string>& photoBoxes);

}  // namespace QV

#endif  // CONVERTER_MIGRATION_HISTORY_H_
