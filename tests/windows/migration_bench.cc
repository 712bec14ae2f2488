// The time of a whole migration against the time of copying the same pictures, both under the
// same Wine: the real program and library run against a generated collection, their windows
// answered as in the migration test; the plain copy is Windows' own xcopy. scripts/bench-migration
// runs the steps one process at a time and takes the medians.
//
//   migration_bench layout DIR PICTURES FOLDERS BOXES KILOBYTES [LONG_COMMENT_KILOBYTES]
//       the program, the source installation (registry, "PBoxList.ini", photo boxes with their
//       pictures, a comment on every other one, the first one that long when it is given) and
//       the destination, below DIR; prints the length of the list file the extraction will write
//   migration_bench migrate DIR    one migration; prints "migration SECONDS" and the program's
//                                  peak memory
//   migration_bench again DIR      after a migration, the same collection once more: every
//                                  picture came over before, and the run ends with nothing new;
//                                  prints "again SECONDS" and the peak memory
//   migration_bench copy DIR       xcopy of the source folders; prints "copy SECONDS"
//
// The migration's time is the program's run less the time its windows waited for an answer.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "include/carried_comment.h"
#include "platform/env.h"
#include "runtime/settings.h"
#include "tests/extraction/photo_box_files.h"
#include "tests/extraction/test_installation.h"
#include "tests/extraction/test_registry.h"
#include "tests/support/scratch_folder.h"
#include "tests/windows/migration_layout.h"
#include "tests/windows/program_driver.h"

namespace {

using Clock = std::chrono::steady_clock;
using testing_support::MakeFolders;
using testing_support::PictureSlot;
using testing_support::WriteFileBytes;

// "写真": its trail byte is 0x5C, a backslash.
const std::string kPhotos = "\x8e\xca\x90\x5e";

struct Collection {
  int pictures = 2000;
  int folders = 200;
  int boxes = 20;
  int kilobytes = 300;
  int longCommentKilobytes = 0;
};

std::string BoxFolder(const std::string& dir, int box) {
  return dir + "source\\" + kPhotos + std::to_string(box) + "\\";
}

// The first folder of a photo box is the box itself, the others lie inside it.
std::string PictureFolder(const std::string& dir, const Collection& c, int folder) {
  int foldersPerBox = (c.folders + c.boxes - 1) / c.boxes;
  int inBox = folder % foldersPerBox;
  std::string box = BoxFolder(dir, folder / foldersPerBox);
  return inBox == 0 ? box : box + "2019-" + std::to_string(inBox) + "\\";
}

// Bytes that differ from picture to picture, as a camera's do.
std::string PictureBytes(int picture, int kilobytes) {
  std::string bytes(static_cast<size_t>(kilobytes) * 1024, '\0');
  uint32_t state = 2166136261u ^ static_cast<uint32_t>(picture);
  for (char& b : bytes) {
    state = state * 1664525u + 1013904223u;
    b = static_cast<char>(state >> 24);
  }
  return bytes;
}

void Layout(const std::string& dir, const Collection& c) {
  testing_support::InstallProgram(QV_BUILD_BIN, dir + "program\\");
  std::vector<std::optional<std::string>> boxes;
  for (int box = 0; box < c.boxes; ++box) {
    std::string folder = BoxFolder(dir, box);
    boxes.push_back(folder.substr(0, folder.size() - 1));
  }
  MakeFolders(dir + "source\\install");
  WriteFileBytes(dir + "source\\install\\PBoxList.ini", testing_support::PhotoBoxListIni(boxes));
  std::vector<testing_support::PhotoBoxSlots> slots(c.folders);
  size_t listFileLength = 0;
  for (int picture = 0; picture < c.pictures; ++picture) {
    int folder = picture % c.folders;
    std::string name = "IMG_" + std::to_string(10000 + picture) + ".JPG";
    std::optional<std::string> comment;
    if (picture % 2 == 0) comment = "\x8a\x43\x82\xcc\x8e\xca\x90\x5e " + name + "\r\n2019/08/15";
    if (picture == 0 && c.longCommentKilobytes > 0) {
      comment = std::string(static_cast<size_t>(c.longCommentKilobytes) * 1024, 'x');
    }
    slots[folder].push_back(PictureSlot{name, comment});
    listFileLength += 2 + PictureFolder(dir, c, folder).size() + name.size() + 2;
    if (comment) listFileLength += 1 + carried_comment::Escape(*comment).size();
    MakeFolders(PictureFolder(dir, c, folder));
    WriteFileBytes(PictureFolder(dir, c, folder) + name, PictureBytes(picture, c.kilobytes));
  }
  for (int folder = 0; folder < c.folders; ++folder) {
    testing_support::WritePhotoBox(PictureFolder(dir, c, folder) + "photo.xpb", slots[folder]);
  }
  WriteFileBytes(dir + "source.reg",
                 testing_support::Regedit4({{"Software\\QRV\\PLMPBox\\path",
                                             {{"Install Path", dir + "source\\install"}}}}));
  std::printf("list file %.1f MB\n", static_cast<double>(listFileLength) / (1 << 20));
  std::string command = "regedit /s \"" + dir + "source.reg\"";
  if (std::system(command.c_str()) != 0) ADD_FAILURE() << command;
}

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// The numbers a text holds in a template's holes ("約 %s 時間 %s 分" in "残り 約 1 時間 5 分"), at
// the template's first place in the text; none when the text does not hold it.
std::optional<std::vector<double>> Holes(const std::string& text, const std::string& pattern) {
  std::vector<std::string> pieces;
  for (size_t from = 0;;) {
    size_t hole = pattern.find("%s", from);
    pieces.push_back(pattern.substr(from, hole - from));
    if (hole == std::string::npos) break;
    from = hole + 2;
  }
  if (pieces.size() < 2) return std::nullopt;
  for (size_t at = text.find(pieces[0]); at != std::string::npos;
       at = text.find(pieces[0], at + 1)) {
    std::vector<double> numbers;
    for (size_t from = at + pieces[0].size(); numbers.size() + 1 < pieces.size();) {
      size_t end = std::min(text.find_first_not_of("0123456789,", from), text.size());
      const std::string& after = pieces[numbers.size() + 1];
      if (end == from || text.compare(end, after.size(), after) != 0) break;
      std::string digits = text.substr(from, end - from);
      std::erase(digits, ',');
      numbers.push_back(std::stod(digits));
      from = end + after.size();
    }
    if (numbers.size() + 1 == pieces.size()) return numbers;
  }
  return std::nullopt;
}

// The seconds a duration in the settings' words stands for ("約 2 分" is 120); none when the text
// holds none. "A few seconds" stands for under five.
std::optional<double> SaidSeconds(const std::string& text, const std::string& settings) {
  auto words = [&](const char* key) -> std::string {
    return QV::ReadIniString("DIALOG", key, settings.c_str()).TextOrEmpty();
  };
  std::string few = words("DURATION_FEWSECONDS");
  if (!few.empty() && text.find(few) != std::string::npos) return 5;
  if (auto n = Holes(text, words("DURATION_HOURS"))) return (*n)[0] * 3600 + (*n)[1] * 60;
  if (auto n = Holes(text, words("DURATION_MINUTES"))) return (*n)[0] * 60;
  if (auto n = Holes(text, words("DURATION_SECONDS"))) return (*n)[0];
  return std::nullopt;
}

// What the run said of its time against the time it took: the plan's figure, and each time left
// the progress window showed with the time that was truly left then.
void PrintFigures(const testing_support::ProgramDriver& driver, const std::string& settings) {
  const std::vector<testing_support::SeenWindow>& seen = driver.Seen();
  for (size_t i = 0; i + 1 < seen.size(); ++i) {
    if (seen[i + 1].kind != testing_support::WindowKind::kConversionProgress) continue;
    Clock::time_point start = seen[i + 1].shownAt;
    Clock::time_point end = i + 2 < seen.size() ? seen[i + 2].shownAt : Clock::now();
    std::optional<double> plan = SaidSeconds(seen[i].text, settings);
    std::printf("  plan %.0f s for a conversion of %.2f s\n", plan.value_or(-1),
                Seconds(end - start));
    const testing_support::SeenWindow& progress = seen[i + 1];
    for (size_t line = 0; line < progress.messageLines.size(); ++line) {
      if (auto left = SaidSeconds(progress.messageLines[line], settings)) {
        std::printf("  time left %.0f s with %.2f s to go\n", *left,
                    Seconds(end - progress.messageLinesSeenAt[line]));
      }
    }
  }
}

// One run of the program with its windows answered as a user who goes ahead would; its time less
// the time its windows waited, or none when it did not end as `ends` says.
std::optional<double> RunProgram(const std::string& dir, const char* label, const char* sequence,
                                 const std::function<bool()>& ended) {
  using testing_support::WindowKind;
  testing_support::ProgramDriver driver({{WindowKind::kQuestion, IDYES},
                                         {WindowKind::kPhotoBoxList, IDOK},
                                         {WindowKind::kMessage, IDOK}});
  driver.readListItems = false;
  driver.declineQuestionsEndingWith =
      QV::ReadIniString("MESSAGE", "OFFERREPORT",
                        (dir + "program\\Env\\DataConv\\DataConv.ini").c_str())
          .TextOrEmpty();
  Clock::time_point start = Clock::now();
  int code = driver.Run(dir + "program\\Albrix2_DataConv.exe", std::chrono::seconds(3600));
  Clock::duration run = Clock::now() - start;
  // Each run's report is its own: none piles up in the documents folder.
  QV::QV_String reportName = QV::ReadIniString(
      "REPORT", "FILENAME", (dir + "program\\Env\\DataConv\\DataConv.ini").c_str());
  testing_support::TakeReports(reportName.TextOrEmpty());
  if (code != 0 || driver.Sequence() != sequence || !ended()) {
    std::fprintf(stderr, "the %s did not succeed: exit %d, windows %s\n", label, code,
                 driver.Sequence(true).c_str());
    return std::nullopt;
  }
  // Where the time went: when each window came, from the program's start.
  for (const testing_support::SeenWindow& seen : driver.Seen()) {
    std::printf("  %.3f s %s\n", Seconds(seen.shownAt - start),
                testing_support::KindName(seen.kind));
  }
  std::printf("  %.3f s end, %.3f s waiting for answers\n", Seconds(run),
              Seconds(driver.WaitingTime()));
  PrintFigures(driver, dir + "program\\Env\\DataConv\\DataConv.ini");
  std::printf("peak memory %.1f MB\n", static_cast<double>(driver.PeakMemory()) / (1 << 20));
  return Seconds(run - driver.WaitingTime());
}

int Migrate(const std::string& dir) {
  std::string appData =
      *platform::env().SpecialFolderPath(platform::SpecialFolder::kApplicationData);
  QV::QV_String title = QV::ReadIniString("SYSTEM", "DSTCATEGORYTITLE",
                                          (dir + "program\\Env\\DataConv\\DataConv.ini").c_str());
  testing_support::LayDestination(appData, dir + "data\\", title.TextOrEmpty());
  // Every round is a first migration: the record of migrations would otherwise hold the pictures
  // of every earlier round and collection laid in this prefix, to be read and written again.
  platform::env().RemoveFile(appData + "\\Kaltor\\Melvato\\migrations.log");
  std::optional<double> seconds = RunProgram(
      dir, "migration", "question, list, question, message",
      [&] { return testing_support::Exists(dir + "data\\a00002\\a00000\\DCIM\\100QVIMG"); });
  if (!seconds) return 1;
  std::printf("migration %.3f\n", *seconds);
  return 0;
}

// The question whether to leave out what came over before, then nothing new: no category made.
int Again(const std::string& dir) {
  std::optional<double> seconds =
      RunProgram(dir, "second run", "question, list, question, message",
                 [&] { return !testing_support::Exists(dir + "data\\a00003"); });
  if (!seconds) return 1;
  std::printf("again %.3f\n", *seconds);
  return 0;
}

int Copy(const std::string& dir) {
  std::string command = "xcopy.exe \"" + dir + "source\" \"" + dir + "copy\\\" /E /I /Q /Y";
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info = {};
  Clock::time_point start = Clock::now();
  if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &info)) {
    std::fprintf(stderr, "cannot start %s\n", command.c_str());
    return 1;
  }
  WaitForSingleObject(info.hProcess, INFINITE);
  Clock::duration run = Clock::now() - start;
  DWORD code = 1;
  GetExitCodeProcess(info.hProcess, &code);
  CloseHandle(info.hThread);
  CloseHandle(info.hProcess);
  if (code != 0) {
    std::fprintf(stderr, "%s ended with %lu\n", command.c_str(), code);
    return 1;
  }
  std::printf("copy %.3f\n", Seconds(run));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: migration_bench layout|migrate|copy DIR [...]\n");
    return 2;
  }
  std::string command = argv[1];
  std::string dir = argv[2];
  if (dir.back() != '\\') dir += '\\';
  int result = 2;
  if (command == "layout" && (argc == 7 || argc == 8)) {
    Collection c{std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]), std::atoi(argv[6]),
                 argc == 8 ? std::atoi(argv[7]) : 0};
    Layout(dir, c);
    result = 0;
  } else if (command == "migrate") {
    result = Migrate(dir);
  } else if (command == "again") {
    result = Again(dir);
  } else if (command == "copy") {
    result = Copy(dir);
  }
  std::fflush(stdout);
  // The helpers report what went wrong through the test framework's failures.
  if (::testing::UnitTest::GetInstance()->ad_hoc_test_result().Failed()) return 1;
  return result;
}
