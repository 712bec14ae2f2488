// The clean-up log is there for a run that ends abruptly: Start names in it every photo-box file
// the user confirmed whose work folder the run is about to make, and a Clean in a later process
// (or the next Start) reads it, deletes it, and removes the work folder beside each file it
// names. A Clean in the process that ran Start goes by what that run made instead. The log lives
// in the user's application-data folder, at Kaltor\Melvato\cleanup.log, one full path per line
// with CR LF.
#include <optional>

#include "extraction/extraction_context.h"
#include "extraction/made_work_folders.h"
#include "extraction/path_helpers.h"
#include "extraction/work_area.h"
#include "platform/env.h"

namespace extraction {
namespace {

constexpr char kLogFolder[] = "\\Kaltor\\Melvato\\";
constexpr char kLogName[] = "cleanup.log";

// The log's folder, with a trailing backslash; none without an application-data folder, and
// then no log is written or read.
std::optional<std::string> LogFolder() {
  auto appData = platform::env().SpecialFolderPath(platform::SpecialFolder::kApplicationData);
  if (!appData) return std::nullopt;
  return *appData + kLogFolder;
}

// The lines of the log's text: CR LF, or LF alone, ends a line; a last line without an end
// counts.
std::vector<std::string> LogLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    size_t length = end - start;
    if (length > 0 && end < text.size() && text[end - 1] == '\r') --length;
    lines.push_back(text.substr(start, length));
    start = end + 1;
  }
  return lines;
}

// Deletes the files of a work folder and then the folder. A link of that name is the user's and
// stays as it is: the extraction wrote nothing through it, and emptying it would delete the files
// of the folder it leads to. One look-up decides, and an entry that cannot be looked up is left
// alone too, since a link cannot then be ruled out. Sub-folders, read-only and open files stay,
// and with them the folder; no failure is reported.
void RemoveWorkFolder(const std::string& workFolder) {
  platform::Env& env = platform::env();
  auto attributes = env.GetAttributes(workFolder);
  if (!attributes || attributes->link || !attributes->folder) return;
  if (auto entries = env.ListEntries(workFolder + "\\*.*")) {
    for (const platform::DirEntry& entry : *entries) {
      if (entry.name == "." || entry.name == "..") continue;
      env.RemoveFile(workFolder + "\\" + entry.name);
    }
  }
  env.RemoveFolder(workFolder);
}

}  // namespace

// A photo box whose work folder is there already is not named: that folder is not the run's to
// use, and a clean-up after an abrupt end must not empty it.
int ExtractionContext::WriteCleanupLog() {
  platform::Env& env = platform::env();
  auto folder = LogFolder();
  if (!folder) return 0;
  env.MakeFolderPath(*folder);  // if this fails, creating the log fails next
  auto log = env.OpenFile(*folder + kLogName, platform::OpenMode::kCreate);
  if (!log) return 0;
  bool written = true;
  for (const std::string& path : photoBoxFiles) {
    if (env.GetAttributes(WorkFolderOf(path))) continue;
    written = written && log->Write(path.data(), path.size()) && log->Write("\r\n", 2);
  }
  return log->Close() && written ? 1 : 0;
}

int ExtractionContext::ReadCleanupLog() {
  platform::Env& env = platform::env();
  auto folder = LogFolder();
  if (!folder) return 0;
  std::string path = *folder + kLogName;
  auto log = env.OpenFile(path, platform::OpenMode::kRead);
  if (!log) return 0;
  std::string text;
  char chunk[4096];
  size_t got = 0;
  bool ok;
  while ((ok = log->Read(chunk, sizeof chunk, &got)) && got > 0) text.append(chunk, got);
  log->Close();
  if (!ok) return 0;  // the log stays for a later try
  for (std::string& line : LogLines(text)) photoBoxFiles.push_back(std::move(line));
  env.RemoveFile(path);
  return 1;
}

int ExtractionContext::CleanWorkAreas() {
  MadeWorkFolders& made = MadeWorkFolders::OfThisProcess();
  if (made.HasRun()) {
    // This process's own run: its log names nothing that the record does not.
    made.RemoveAll();
    if (auto folder = LogFolder()) platform::env().RemoveFile(*folder + kLogName);
    return 1;
  }
  photoBoxFiles.clear();
  // A log or a file that something held for a moment (a virus scanner, an indexer, a backup) is
  // tried once more: a work folder left now is left for good, since the next Start writes a log
  // of its own.
  if (ReadCleanupLog() == 0 && ReadCleanupLog() == 0) return 0;
  for (int pass = 0; pass < 2; ++pass) {
    for (const std::string& photoBox : photoBoxFiles) {
      if (photoBox.empty()) continue;  // names no photo-box file
      std::string workFolder = WorkFolderOf(photoBox);
      if (pass == 0 || GetPathKind(workFolder) != PathKind::Missing) RemoveWorkFolder(workFolder);
    }
  }
  return 1;
}

}  // namespace extraction
