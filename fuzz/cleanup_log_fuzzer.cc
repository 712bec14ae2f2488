// Clean-up with any clean-up log. The log names photo-box files; clean-up removes the files of
// the work folder beside each. Whatever the log holds, it is read line by line, it is deleted,
// and no file is removed but those inside a work folder: the photo boxes, their pictures and
// everything else on the drives stay.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "extraction/extraction_context.h"
#include "fuzz/fuzz_folder.h"
#include "platform/env.h"
#include "platform/host/host_paths.h"

namespace {

using fuzzing::Check;

constexpr char kLogPath[] = "C:\\Users\\user\\AppData\\Roaming\\Kaltor\\Melvato\\cleanup.log";
constexpr char kWorkFolderName[] = "_tmp";

// A small installation: photo boxes with their work folders, one with a sub-folder, and files
// that are no work of the library's.
const char* const kFiles[] = {
    "C:\\Boxes\\Travel\\travel.xpb",
    "C:\\Boxes\\Travel\\IMG_0001.JPG",
    "C:\\Boxes\\Travel\\_tmp\\IMG_0001.JPG.txt",
    "C:\\Boxes\\Travel\\_tmp\\sub\\inner.txt",
    "C:\\Boxes\\\x95\x5c\\box.xpb",  // a folder name whose trail byte is a backslash
    "C:\\Boxes\\\x95\x5c\\_tmp\\a.txt",
    "D:\\Keep\\notes.txt",
    "C:\\Users\\user\\AppData\\Roaming\\Kaltor\\Melvato\\settings.ini",
};

std::set<std::filesystem::path> AllFiles() {
  std::set<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(platform::host::Root())) {
    if (entry.is_regular_file()) files.insert(entry.path());
  }
  return files;
}

// Lines end at LF; a CR just before the LF belongs to the line end.
std::vector<std::string> Lines(std::string_view text) {
  std::vector<std::string> lines;
  while (!text.empty()) {
    size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (end != text.npos && !line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.emplace_back(line);
    text.remove_prefix(end == text.npos ? text.size() : end + 1);
  }
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::UseOwnRoot();
  // A relative path in the log then stays inside the process's root too.
  static bool inRoot = ::chdir(platform::host::Root().c_str()) == 0;
  Check(inRoot, "cannot enter the fuzzing root");
  for (const char* file : kFiles) fuzzing::WriteBytes(file, file);
  std::string_view log(reinterpret_cast<const char*>(data), size);
  fuzzing::WriteBytes(kLogPath, log.data(), log.size());
  std::set<std::filesystem::path> before = AllFiles();

  extraction::ExtractionContext context;
  Check(context.CleanWorkAreas() == 1, "a log that is there is not read");
  Check(context.photoBoxFiles == Lines(log), "the log's lines are read otherwise");
  Check(!platform::env().GetAttributes(kLogPath), "the log is left behind");

  std::set<std::filesystem::path> after = AllFiles();
  for (const auto& path : after) Check(before.count(path) == 1, "clean-up made a file");
  for (const auto& path : before) {
    if (after.count(path) == 1 || path == platform::host::ToHostPath(kLogPath)) continue;
    Check(path.parent_path().filename() == kWorkFolderName,
          "clean-up removed a file outside a work folder");
  }
  return 0;
}
