// The questions asked once the photo boxes are read and before anything is made in the
// destination. The plan: what will happen, in numbers the user can hold against what they know
// of their collection (photo boxes, pictures, comments and their size), where the albums go and
// how much room is there, about how long it will take, and that the originals stay as they are.
// Before it, when some pictures were migrated before, whether to leave them out.
#ifndef CONVERTER_MIGRATION_PLAN_H_
#define CONVERTER_MIGRATION_PLAN_H_

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "albumstore/album_table.h"
#include "converter/room_check.h"
#include "runtime/qv_string.h"
#include "runtime/remaining_time.h"

namespace QV {

struct MigrationPlan {
  std::optional<uint64_t> photoBoxes;  // none when the extraction's account was lost
  uint64_t pictures = 0;
  uint64_t comments = 0;
  uint64_t pictureBytes = 0;
  RunWork work;  // what the conversion does: its bytes, and the files and folders it makes
  uint64_t migratedBefore = 0;  // pictures left out, as they came over in an earlier run
  QV_String dataFolder;
  std::optional<uint64_t> freeSpace;   // of the data folder's volume, when the system tells
  std::optional<double> readingSpeed;  // of the source, in bytes a second, when it could be read
};

MigrationPlan PlanOf(const AlbumTable& table, const RoomNeeded& room,
                     std::optional<uint64_t> photoBoxes, const QV_String& dataFolder);

// About how long the conversion takes: every file and folder it opens or makes at what one
// costs, and every byte read at the source's speed and written. A plain figure, rounded up when
// shown.
double RoughSeconds(const MigrationPlan& plan);

// Shows the plan as a Yes/No question, Yes the default; true to go on. A settings file of an
// earlier version has no such question, and the run goes on as it did then.
bool ConfirmPlan(const MigrationPlan& plan);

// A photo box some of whose pictures were migrated before: how many, and when last.
struct EarlierInBox {
  std::string photoBox;
  uint64_t pictures = 0;
  std::string date;  // "2027-01-03"
};

// Names the photo boxes that hold pictures migrated before, each with how many and when, and
// asks whether to leave those out and migrate the others (how many of each is said), Yes the
// default: migrated again, they would be in the albums twice. True to leave them out; false
// after No, or with a settings file of an earlier version that has no such question.
bool AskToLeaveOutEarlier(const std::vector<EarlierInBox>& boxes, uint64_t earlier, uint64_t fresh);

}  // namespace QV

#endif  // CONVERTER_MIGRATION_PLAN_H_
