// A whole migration, extraction and conversion, of photo boxes whose folder and record names the
// input spells, over a file system that judges every operation that writes, creates, renames or
// deletes by the place Windows would resolve it to (recording_file_system.h). The run may touch
// the program's own folder of records in the user's application data, the list file, the new
// category folder, the destination's two settings files and its report in the user's documents
// folder; any other place is a fault, whatever the run reports. Above all, nothing in or below a
// photo box's folder may be written, renamed, deleted or made: the photo boxes are only read.
//
// The input is lines; the first byte of each says what it is, the rest is a name relative to
// the folder of all boxes, or to the last box's folder:
//   B<folder>   a photo box "box<n>.xpb" in that folder
//   P<name>     a record of the last box, with a comment, and a picture of that name
//   p<name>     the same without a comment
//   R<name>     a record with a comment whose picture does not exist
// Bytes 0x01-0x08 and 0x0B-0x0E of a name stand for the pieces that make paths go astray (see
// kPieces), so that the fuzzer finds them in one mutation.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "converter/conversion_driver.h"
#include "converter/extraction_library.h"
#include "converter/run_leftovers.h"
#include "extraction/extraction_context.h"
#include "fuzz/fuzz_folder.h"
#include "fuzz/recording_file_system.h"
#include "include/plmr_data_conv.h"
#include "platform/env.h"
#include "platform/host/host_paths.h"
#include "runtime/headless_progress.h"
#include "runtime/message_boxes.h"
#include "tests/support/xpb_image.h"

namespace {

constexpr char kProgram[] = "C:\\Program\\Albrix2_DataConv.exe";
constexpr char kSettings[] = "C:\\Program\\Env\\DataConv\\DataConv.ini";
constexpr char kRoot[] = "C:\\F\\";
constexpr char kBoxes[] = "C:\\F\\Boxes\\";
constexpr char kDataFolder[] = "C:\\F\\Data";
constexpr char kCategoryFile[] = "C:\\F\\Data\\Category.ini";
constexpr char kNewCategory[] = "C:\\F\\Data\\a00001";  // 0 is listed, though its folder is gone
constexpr char kDocuments[] = "C:\\F\\Documents";       // the user's, where the report goes
constexpr char kConfigFile[] = "C:\\F\\Config\\Albrix.ini";
constexpr char kLogFolder[] = "\\Kaltor\\Melvato";
constexpr size_t kMaxBoxes = 4;
constexpr size_t kMaxRecords = 48;
constexpr size_t kMaxNameBytes = 240;

// What the control bytes of a name stand for: escapes of a separator, a colon, a dot and of
// characters the code page cannot spell, climbing, a trail byte 0x5C (ソ), device names. Tab and
// line feed stay themselves; the other control bytes stay in the name as they are.
constexpr std::string_view kPieces[] = {"",         "<U+005C>", "<U+002F>",  "<U+003A>", "..",
                                        "\x83\x5C", "NUL",      "<U+1F600>", "<U+002E>", "\t",
                                        "\n",       "<U+00B9>", "COM",       ":",        "..\\.."};

const char kSettingsText[] =
    "[SYSTEM]\r\nAPPNAME=Converter\r\nDSTCATEGORYTITLE=Imported\r\n"
    "ConfigFileNameInCategory=Album.ini\r\n"
    "DstConfigCategorySw_Section=View\r\nDstConfigCategorySw_Label=Categories\r\n"
    "[MESSAGE]\r\nERR_SRCDATAREADING=cannot read\r\nERR_MAINCOPY=failed\r\n"
    "SUCCESS_CONVERTED=Done: %s\r\n";

struct Box {
  std::string path;
  testing_support::XpbContents contents;
};

std::string Expand(std::string_view text) {
  std::string out;
  for (char c : text) {
    auto byte = static_cast<unsigned char>(c);
    if (byte > 0 && byte < std::size(kPieces) && byte != '\t' && byte != '\n') {
      out += kPieces[byte];
    } else {
      out += c;
    }
  }
  return out.substr(0, kMaxNameBytes);
}

// The host form of the place where Windows would put a file inside the fuzzing folder, when the
// host can put it there too.
std::optional<std::filesystem::path> HostPlace(const std::string& path) {
  auto host = fuzzing::HostSafePath(path);
  auto place = fuzzing::ResolveWindowsPath(path);
  auto root = fuzzing::ResolveWindowsPath(kRoot);
  if (!host || !place || place->stream || place->device || !place->IsWithin(*root)) {
    return std::nullopt;
  }
  return std::filesystem::path(platform::host::ToHostPath(*host));
}

// Writes the file unless something else holds its place.
bool Lay(const std::string& path, const std::string& bytes) {
  auto file = HostPlace(path);
  if (!file) return false;
  std::error_code ignored;
  std::filesystem::create_directories(file->parent_path(), ignored);
  if (std::filesystem::exists(*file, ignored)) return false;
  std::ofstream out(*file, std::ios::binary);
  out << bytes;
  return static_cast<bool>(out);
}

struct Picture {
  std::string path, bytes;
};

// The boxes and pictures the input describes. The boxes' folders are made first, so that no
// picture takes a folder's place.
std::vector<Box> ReadInput(std::string_view input, std::vector<Picture>& pictures) {
  std::vector<Box> boxes;
  std::string folder;
  size_t records = 0;
  while (!input.empty()) {
    size_t end = input.find('\n');
    std::string_view line = input.substr(0, end);
    input.remove_prefix(end == input.npos ? input.size() : end + 1);
    if (line.empty()) continue;
    std::string name = Expand(line.substr(1));
    if (line[0] == 'B' && boxes.size() < kMaxBoxes) {
      folder = kBoxes + name + "\\";
      boxes.push_back({folder + "box" + std::to_string(boxes.size()) + ".xpb", {}});
      boxes.back().contents.fieldDefinitions = {{1, "FileName"}, {5, "Comment"}};
      boxes.back().contents.highestFieldId = 5;
    } else if ((line[0] == 'P' || line[0] == 'p' || line[0] == 'R') && !boxes.empty() &&
               records++ < kMaxRecords) {
      testing_support::XpbRecord record;
      if (line[0] != 'p') record.push_back(testing_support::XpbField{5, "comment of " + name});
      record.push_back(testing_support::XpbField{1, name});
      boxes.back().contents.records.push_back(record);
      if (line[0] != 'R') pictures.push_back({folder + name, "picture " + name});
    }
  }
  return boxes;
}

// Lays the boxes out and answers the paths of those that could be laid.
std::vector<std::string> LayBoxes(std::string_view input) {
  std::vector<Picture> pictures;
  std::vector<Box> boxes = ReadInput(input, pictures);
  std::error_code ignored;
  for (const Box& box : boxes) {
    if (auto file = HostPlace(box.path)) {
      std::filesystem::create_directories(file->parent_path(), ignored);
    }
  }
  for (const Picture& picture : pictures) Lay(picture.path, picture.bytes);
  std::vector<std::string> laid;
  for (const Box& box : boxes) {
    if (Lay(box.path, testing_support::XpbImage(box.contents))) laid.push_back(box.path);
  }
  return laid;
}

// The extraction library's Start over the boxes of the input, as the user confirmed them; its
// Clean is the real one.
class InputLibrary : public QV::ExtractionLibrary {
 public:
  explicit InputLibrary(std::vector<std::string> boxes) : boxes_(std::move(boxes)) {}

  int Start(const char* listFilePath) override {
    extraction::ExtractionContext context;
    context.photoBoxFiles = boxes_;
    for (const std::string& box : boxes_) {
      if (!context.ExtractPhotoBox(box)) return SourceError;
    }
    std::string text;
    for (const std::string& line : context.listLines) text += line;
    auto file = platform::env().OpenFile(listFilePath, platform::OpenMode::kCreate);
    if (!file) return SourceError;
    bool written = text.empty() || file->Write(text.data(), text.size());
    return file->Close() && written ? Completed : SourceError;
  }
  int Clean() override { return ::Clean(); }

 private:
  std::vector<std::string> boxes_;
};

class ProgramInRoot : public platform::EnvWrapper {
 public:
  ProgramInRoot() : EnvWrapper(platform::env()) {}
  std::string ModulePath() override { return kProgram; }
  std::optional<std::string> SpecialFolderPath(platform::SpecialFolder which) override {
    if (which == platform::SpecialFolder::kDocuments) return kDocuments;
    return EnvWrapper::SpecialFolderPath(which);
  }
};

class QuietBoxes : public QV::MessageBoxes {
 public:
  void ShowWarning(const char*, const char*) override {}
  bool AskYesNo(const char*, const char*) override { return false; }
  void ShowPlain(const char*, const char*) override {}
  void ShowInformation(const char*, const char*) override {}
  bool AskQuestion(const char*, const char*) override { return false; }
};

void LayDestination() {
  std::error_code ignored;
  std::filesystem::remove_all(platform::host::ToHostPath("C:\\F"), ignored);
  std::filesystem::remove_all(platform::host::ToHostPath("C:\\Temp"), ignored);
  fuzzing::WriteBytes(kCategoryFile, "[DATA]\r\nIDTBL=0\r\n[ID00000]\r\nTITLE=Imported\r\n");
  fuzzing::WriteBytes(kConfigFile, "[View]\r\nCategories=0\r\n");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::UseOwnRoot();
  static ProgramInRoot program;
  static platform::ScopedEnv useProgram(program);
  static bool settingsLaid = (fuzzing::WriteBytes(kSettings, kSettingsText), true);
  (void)settingsLaid;

  LayDestination();
  std::vector<std::string> paths =
      LayBoxes(std::string_view(reinterpret_cast<const char*>(data), size));

  fuzzing::RecordingFileSystem files(platform::env());
  std::string appData =
      *platform::env().SpecialFolderPath(platform::SpecialFolder::kApplicationData);
  files.AllowFolder(appData + kLogFolder);
  files.AllowTemporaryFilesIn(platform::env().TempFolder());  // the list file
  files.AllowFile(platform::env().TempFolder() + QV::kFallbackListFileName);
  files.AllowFolder(kNewCategory);
  files.AllowFolder(kDocuments);  // the report of the run, and nothing else there
  for (const char* settings : {kCategoryFile, kConfigFile}) {
    files.AllowFile(settings);
    files.AllowFile(settings + std::string(".$$$"));
  }
  platform::ScopedEnv judged(files);

  QuietBoxes messages;
  QV::ScopedMessageBoxes useMessages(messages);
  HeadlessProgressRunner runner(std::chrono::milliseconds(1));
  ScopedProgressDialogRunner useRunner(runner);
  InputLibrary library(paths);
  QV::DestinationPaths destination;
  destination.configFile = QV::QV_String(kConfigFile);
  destination.dataFolder = QV::QV_String(kDataFolder);
  destination.categoryFileName = QV::QV_String("Category.ini");
  QV::RunConversion(nullptr, destination, library);
  return 0;
}
