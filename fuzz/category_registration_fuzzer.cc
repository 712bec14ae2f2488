// The registration of a new category in a category file of any content. The input is the
// category number (4 bytes), the configured title up to a zero byte, then the file. Whatever
// the file holds, the registration ends, lists the new number after every number the file
// listed, and gives the category a title that no other listed category has.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "converter/category_registration.h"
#include "fuzz/fuzz_folder.h"
#include "platform/env.h"
#include "platform/host/host_paths.h"
#include "platform/host/profile_file.h"
#include "runtime/message_boxes.h"
#include "runtime/settings.h"
#include "runtime/text_functions.h"

namespace {

using fuzzing::Check;

constexpr char kProgram[] = "C:\\Program\\Albrix2_DataConv.exe";
constexpr char kSettings[] = "C:\\Program\\Env\\DataConv\\DataConv.ini";
constexpr char kDataFolder[] = "C:\\Data";
constexpr char kCategoryFile[] = "C:\\Data\\category.ini";
constexpr char kConfigFile[] = "C:\\Data\\config.ini";
constexpr size_t kWholeValue = 1 << 20;

// The program lies in the fuzzing root, so that its settings are the ones written here.
class ProgramInRoot : public platform::EnvWrapper {
 public:
  ProgramInRoot() : EnvWrapper(platform::env()) {}
  std::string ModulePath() override { return kProgram; }
};

// Takes the success message without showing it.
class QuietBoxes : public QV::MessageBoxes {
 public:
  void ShowWarning(const char*, const char* text) override { shown = text; }
  bool AskYesNo(const char*, const char* text) override {
    shown = text;
    return false;
  }
  void ShowPlain(const char*, const char* text) override { shown = text; }
  void ShowInformation(const char*, const char* text) override { shown = text; }
  bool AskQuestion(const char* caption, const char* text) override {
    return AskYesNo(caption, text);
  }
  std::string shown;
};

std::string RawValue(const char* section, const char* key, const char* path) {
  return platform::host::ReadProfileString(section, key, "", kWholeValue,
                                           platform::host::ToHostPath(path));
}

// The category numbers of a list, as the destination reads them: each piece's leading digits
// after blanks and a sign.
long long LeadingNumber(std::string_view piece) {
  while (!piece.empty() && std::isspace(static_cast<unsigned char>(piece.front()))) {
    piece.remove_prefix(1);
  }
  size_t i = piece.empty() || (piece[0] != '-' && piece[0] != '+') ? 0 : 1;
  long long value = 0;
  for (; i < piece.size() && piece[i] >= '0' && piece[i] <= '9'; ++i) {
    value = std::min<long long>(value * 10 + (piece[i] - '0'), INT32_MAX);
  }
  return !piece.empty() && piece[0] == '-' ? -value : value;
}

std::string SectionOf(long long number) {
  char section[32];
  std::snprintf(section, sizeof section, "ID%05lld", number);
  return section;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::UseOwnRoot();
  static ProgramInRoot program;
  static platform::ScopedEnv useProgram(program);
  if (size < 4) return 0;
  int32_t number;
  std::memcpy(&number, data, 4);
  std::string_view rest(reinterpret_cast<const char*>(data) + 4, size - 4);
  size_t end = rest.find('\0');
  if (end == rest.npos) return 0;
  std::string title(rest.substr(0, end));
  std::string_view file = rest.substr(end + 1);
  // Titles and values of a settings file are single lines without surrounding blanks.
  if (title.find_first_of("\r\n") != title.npos || title.find("\\n") != title.npos) return 0;

  std::string settings = "[SYSTEM]\r\nDSTCATEGORYTITLE=" + title +
                         "\r\nDstConfigCategorySw_Section=View\r\nDstConfigCategorySw_Label=Cat"
                         "\r\n[MESSAGE]\r\nSUCCESS_CONVERTED=Registered as %s.\r\n";
  fuzzing::WriteBytes(kSettings, settings);
  fuzzing::WriteBytes(kCategoryFile, file.data(), file.size());
  fuzzing::WriteBytes(kConfigFile, "", 0);
  std::string listBefore = RawValue("DATA", "IDTBL", kCategoryFile);

  QuietBoxes boxes;
  QV::ScopedMessageBoxes useBoxes(boxes);
  QV::DestinationPaths paths;
  paths.configFile = QV::QV_String(kConfigFile);
  paths.dataFolder = QV::QV_String(kDataFolder);
  paths.categoryFileName = QV::QV_String("category.ini");
  if (!QV::RegisterCategory(paths, number)) {
    // Refused (the list names the number already): nothing may have changed.
    Check(fuzzing::ReadBytes(kConfigFile).empty(), "a refused registration changed the view");
    Check(fuzzing::ReadBytes(kCategoryFile) == file, "a refused registration changed the list");
    Check(boxes.shown.empty(), "a refused registration told of a success");
    return 0;
  }
  Check(RawValue("View", "Cat", kConfigFile) == "1", "the category view is not switched on");
  // A list that a settings reader would change (a line break written as \n) is not followed.
  if (listBefore.find('\\') != listBefore.npos) return 0;
  std::string listAfter = RawValue("DATA", "IDTBL", kCategoryFile);
  std::string expected = (listBefore.empty() ? "" : listBefore + ",") + std::to_string(number);
  Check(listAfter == expected, "the category list lost or changed a number");

  std::string stored = RawValue(SectionOf(number).c_str(), "TITLE", kCategoryFile);
  QV::QV_String chosen = QV::UnescapeText(stored.c_str(), QV::kEscapedCharacters);
  // A message too long for its buffer is cut, the title with it.
  if (boxes.shown.size() < QV::kRegistrationTextBufferSize - 1) {
    Check(boxes.shown.find(chosen.TextOrEmpty()) != std::string::npos,
          "the message does not name the title");
  }
  QV::StringArray pieces = QV::SplitText(listBefore.c_str(), ',');
  for (const QV::QV_String& piece : pieces) {
    if (piece.IsAbsent()) continue;
    Check(LeadingNumber(piece.Text()) != number, "a listed number was given again");
    std::string other =
        RawValue(SectionOf(LeadingNumber(piece.Text())).c_str(), "TITLE", kCategoryFile);
    if (other.empty() || chosen.IsAbsent()) continue;
    QV::QV_String otherTitle = QV::UnescapeText(other.c_str(), QV::kEscapedCharacters);
    Check(!otherTitle.EqualsNoCase(chosen), "the new title is another category's");
  }
  return 0;
}
