#include "converter/migration_plan.h"

#include <string>

#include "albumstore/move_dir_thread.h"
#include "converter/reading_speed.h"
#include "runtime/messages.h"
#include "runtime/quantities.h"
#include "runtime/settings.h"
#include "runtime/text_functions.h"

namespace QV {
namespace {

// What every file and folder the conversion opens or makes costs, and the speed its copies are
// written at while the system takes them into its cache, four copies made at once. Each byte is
// read at the source's measured speed and then written: where the source and the albums share a
// disk, the reading and the writing take turns. Measured here (Wine 8 on a virtual machine): the
// plan then comes within 0.85 to 1.7 times the conversion, from the disk as from the cache.
constexpr double kSecondsPerFile = 0.00012;
constexpr double kWriting = 5e9;
// The speed of a common disk of a home computer, for a source that could not be read.
constexpr double kCommonDisk = 30.0 * 1024 * 1024;

constexpr const char* kPlanKey = "CONFIRMPLAN";
constexpr const char* kUnknownKey = "PLAN_UNKNOWN";
// A question of many more lines would not fit the screen: the rest are counted.
constexpr size_t kEarlierNamed = 10;

}  // namespace

MigrationPlan PlanOf(const AlbumTable& table, const RoomNeeded& room,
                     std::optional<uint64_t> photoBoxes, const QV_String& dataFolder) {
  MigrationPlan plan;
  plan.photoBoxes = photoBoxes;
  for (const AlbumEntry& album : table) {
    plan.pictures += static_cast<uint64_t>(album.pictures.Count());
    for (const PictureEntry& picture : album.pictures) {
      plan.comments += !picture.comment.IsAbsent() && picture.comment.Length() > 0;
    }
  }
  plan.pictureBytes = room.pictures;
  plan.work = MoveDirThread::WorkOf(static_cast<uint64_t>(table.Count()), plan.pictures,
                                    plan.comments, plan.pictureBytes);
  plan.dataFolder = dataFolder;
  plan.freeSpace = FreeSpaceFor(dataFolder.TextOrEmpty());
  plan.readingSpeed = MeasureReadingSpeed(table);
  return plan;
}

double RoughSeconds(const MigrationPlan& plan) {
  double secondsPerByte = 1 / plan.readingSpeed.value_or(kCommonDisk) + 1 / kWriting;
  return static_cast<double>(plan.work.bytes) * secondsPerByte +
         static_cast<double>(plan.work.files) * kSecondsPerFile;
}

bool ConfirmPlan(const MigrationPlan& plan) {
  QV_String question = ReadSetting("MESSAGE", kPlanKey);
  if (question.IsAbsent()) return true;
  std::string unknown = ReadSetting("MESSAGE", kUnknownKey).TextOrEmpty();
  std::string boxes = plan.photoBoxes ? GroupedNumber(*plan.photoBoxes) : unknown;
  std::string pictures = GroupedNumber(plan.pictures), comments = GroupedNumber(plan.comments);
  std::string size = SizeInUnits(plan.pictureBytes);
  std::string folder = StripTrailingChar(plan.dataFolder.TextOrEmpty(), '\\').TextOrEmpty();
  std::string drive = DriveOf(plan.dataFolder.TextOrEmpty()).TextOrEmpty();
  std::string free = plan.freeSpace ? SizeInUnits(*plan.freeSpace) : unknown;
  QV_String duration = DurationText(RoughSeconds(plan), DurationWords::FromSettings());
  std::string time = duration.IsAbsent() ? unknown : duration.Text();
  QV_String text =
      FormatTemplate(question, {boxes.c_str(), pictures.c_str(), size.c_str(), comments.c_str(),
                                folder.c_str(), drive.c_str(), free.c_str(), time.c_str()});
  QV_String leftOut = ReadSetting("MESSAGE", "PLAN_MIGRATEDBEFORE");
  if (plan.migratedBefore == 0 || leftOut.IsAbsent()) return AskQuestion(text);
  // What the plan leaves out comes first: the figures below are of the others.
  QV_String withLeftOut = FormatTemplate(leftOut, GroupedNumber(plan.migratedBefore).c_str());
  withLeftOut.Append("\n\n");
  withLeftOut.Append(text);
  return AskQuestion(withLeftOut);
}

bool AskToLeaveOutEarlier(const std::vector<EarlierInBox>& boxes, uint64_t earlier,
                          uint64_t fresh) {
  if (earlier == 0) return false;
  QV_String question = ReadSetting("MESSAGE", "MIGRATEDBEFORE");
  if (question.IsAbsent()) return false;
  QV_String box = ReadSetting("MESSAGE", "MIGRATEDBEFOREBOX");
  if (box.IsAbsent()) box = QV_String("%s: %s (%s)");
  std::string names;
  for (size_t i = 0; i < boxes.size() && i < kEarlierNamed; ++i) {
    std::string count = GroupedNumber(boxes[i].pictures);
    if (!names.empty()) names += "\n";
    names += FormatTemplate(box, {boxes[i].photoBox.c_str(), count.c_str(), boxes[i].date.c_str()})
                 .TextOrEmpty();
  }
  if (boxes.size() > kEarlierNamed) {
    std::string more = GroupedNumber(boxes.size() - kEarlierNamed);
    names += "\n";
    names +=
        FormatTemplate(ReadSetting("MESSAGE", "ALREADYMIGRATEDMORE"), more.c_str()).TextOrEmpty();
  }
  std::string before = GroupedNumber(earlier), now = GroupedNumber(fresh);
  return AskQuestion(FormatTemplate(question, {names.c_str(), before.c_str(), now.c_str()}));
}

}  // namespace QV
