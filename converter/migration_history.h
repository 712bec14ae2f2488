// The pictures migrated before, kept so that a later run brings exactly what is new: pictures
// added since, pictures edited since (their bytes changed) and pictures whose comment changed.
//
// The record, Kaltor\Melvato\migrations.log in the user's application-data folder, holds a line
// per picture of each run that registered its category, separated by tabs (no path or title
// holds one): the category file, the category's number and title, the date, the picture's
// album's title, its length, its last-write time, the digest of its comment and its path as
// discovery formed it. A run that failed, was stopped or was killed registered nothing and
// records nothing. An entry counts only while its category is still that category: listed
// under its number, its folder there, and known by its title or by the album the picture went
// into, so that a category the user deleted, and a new one that took its number, hold none of
// these pictures. A picture the user removed from an album by hand stays migrated: the user
// chose to remove it.
#ifndef CONVERTER_MIGRATION_HISTORY_H_
#define CONVERTER_MIGRATION_HISTORY_H_

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "converter/destination_paths.h"
#include "converter/picture_facts.h"

namespace QV {

// One picture of a run, as the record keeps it.
struct MigratedPicture {
  std::string path;
  PictureFacts facts;
  std::string commentDigest;
  std::string albumTitle;
};

// The pictures migrated before into one destination whose entries still count.
class EarlierPictures {
 public:
  // The date ("2027-01-03") of the latest run that migrated the picture with these facts and
  // this comment; none when it is new to the destination. Paths compare without regard to letter
  // case, as Windows names files.
  std::optional<std::string> DateOf(const std::string& path, const PictureFacts& facts,
                                    const std::string& commentDigest) const;
  bool empty() const { return dates_.empty(); }

 private:
  friend EarlierPictures EarlierPicturesIn(const DestinationPaths& paths);
  std::unordered_map<std::string, std::string> dates_;  // by the key of path, facts and comment
};

EarlierPictures EarlierPicturesIn(const DestinationPaths& paths);

// Records the pictures of a run whose category is registered under this number and title. The
// entries of this destination that no longer count, or that name an earlier category of this
// number, are dropped meanwhile; those of other destinations stay. The record is replaced
// whole. False when it cannot be read or written (the run is complete all the same).
bool RecordMigration(const DestinationPaths& paths, int32_t categoryNumber,
                     const std::string& categoryTitle,
                     const std::vector<MigratedPicture>& pictures);

}  // namespace QV

#endif  // CONVERTER_MIGRATION_HISTORY_H_
