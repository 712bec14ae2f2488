#include "converter/run_record.h"

#include "converter/file_replacement.h"
#include "platform/env.h"

namespace QV {
namespace {

constexpr char kRecordFolder[] = "\\Kaltor\\Melvato\\";
constexpr char kLineEnd[] = "\r\n";
constexpr char kFreshSuffix[] = ".new";

// The lines that end with CR LF. CR and LF are never the trail byte of a double-byte character.
RunRecord::Lines WholeLines(const std::string& text) {
  RunRecord::Lines lines;
  for (size_t start = 0;;) {
    size_t end = text.find(kLineEnd, start);
    if (end == std::string::npos) return lines;
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
}

}  // namespace

RunRecord::RunRecord(const char* name) {
  auto appData = platform::env().SpecialFolderPath(platform::SpecialFolder::kApplicationData);
  if (appData) path_ = *appData + kRecordFolder + name;
}

bool RunRecord::Edit(const std::function<void(Lines&)>& edit) const {
  std::optional<Lines> lines = Read();
  if (!lines) return false;
  Lines edited = *lines;
  edit(edited);
  return edited == *lines || Write(edited);
}

// None when the record is there but cannot be read.
std::optional<RunRecord::Lines> RunRecord::Read() const {
  if (!path_) return std::nullopt;
  std::optional<std::string> text = ReadFileToReplace(path_->c_str());
  if (!text) return std::nullopt;
  return WholeLines(*text);
}

bool RunRecord::Write(const Lines& lines) const {
  platform::Env& env = platform::env();
  if (!path_) return false;
  if (lines.empty()) {
    env.RemoveFile(*path_);
    return !env.GetAttributes(*path_);
  }
  std::string text;
  for (const std::string& line : lines) text += line + kLineEnd;
  env.MakeFolderPath(path_->substr(0, path_->rfind('\\')));  // if this fails, the open fails
  // The folder is the program's own: a new file there of an earlier run that ended abruptly is
  // its leftover.
  const std::string fresh = *path_ + kFreshSuffix;
  env.RemoveFile(fresh);
  auto file = env.OpenFile(fresh, platform::OpenMode::kCreateNew);
  if (!file) return false;
  bool written = file->Write(text.data(), text.size()) && file->Flush();
  if (file->Close() && written && env.RenameReplacing(fresh, *path_)) return true;
  env.RemoveFile(fresh);
  return false;
}

}  // namespace QV
