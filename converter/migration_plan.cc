#include "converter/migration_plan.h"

#include <string>

#include "runtime/messages.h"
#include "runtime/quantities.h"
#include "runtime/settings.h"
#include "runtime/text_functions.h"

namespace QV {
namespace {

// A common disk of a home computer, a USB drive among them, with the system's guard looking at
// every new file: what the copies cost by their bytes, and what every file costs besides.
constexpr double kBytesPerSecond = 30.0 * 1024 * 1024;
constexpr double kSecondsPerFile = 0.002;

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
  plan.files = room.fileLengths.size();
  plan.dataFolder = dataFolder;
  plan.freeSpace = FreeSpaceFor(dataFolder.TextOrEmpty());
  return plan;
}

double RoughSeconds(const MigrationPlan& plan) {
  return static_cast<double>(plan.pictureBytes) / kBytesPerSecond +
         static_cast<double>(plan.files) * kSecondsPerFile;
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
  return AskQuestion(
      FormatTemplate(question, {boxes.c_str(), pictures.c_str(), size.c_str(), comments.c_str(),
                                folder.c_str(), drive.c_str(), free.c_str(), time.c_str()}));
}

std::vector<std::string> AskWhichToLeaveOut(const std::vector<EarlierMigration>& earlier) {
  if (earlier.empty()) return {};
  QV_String question = ReadSetting("MESSAGE", "ALREADYMIGRATED");
  if (question.IsAbsent()) return {};
  QV_String box = ReadSetting("MESSAGE", "ALREADYMIGRATEDBOX");
  if (box.IsAbsent()) box = QV_String("%s (%s)");
  std::string names;
  for (size_t i = 0; i < earlier.size() && i < kEarlierNamed; ++i) {
    if (!names.empty()) names += "\n";
    names += FormatTemplate(box, {earlier[i].photoBox.c_str(), earlier[i].date.c_str()}).Text();
  }
  if (earlier.size() > kEarlierNamed) {
    std::string more = GroupedNumber(earlier.size() - kEarlierNamed);
    names += "\n";
    names +=
        FormatTemplate(ReadSetting("MESSAGE", "ALREADYMIGRATEDMORE"), more.c_str()).TextOrEmpty();
  }
  if (!AskQuestion(FormatTemplate(question, names.c_str()))) return {};
  std::vector<std::string> leaveOut;
  for (const EarlierMigration& migration : earlier) leaveOut.push_back(migration.photoBox);
  return leaveOut;
}

}  // namespace QV
