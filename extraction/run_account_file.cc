/*
 * Keeps the account of a run as one file under the application data folder. Removing and writing
 * build the same path, and both give up quietly when that folder cannot be found.
 */
#include "extraction/run_account_file.h"

#include <optional>

#include "platform/env.h"

namespace extraction {
namespace {

// The account's folder, with a trailing backslash.
std::optional<std::string> AccountFolder() {
  auto appData = platform::env().SpecialFolderPath(platform::SpecialFolder::kApplicationData);
  if (!appData) return std::nullopt;
  return *appData + run_account::kFolder;
}

}  // namespace

bool RemoveRunAccount() {
  auto folder = AccountFolder();
  if (!folder) return false;
  return platform::env().RemoveFile(*folder + run_account::kFileName);
}

void WriteRunAccount(const std::vector<std::string>& photoBoxFiles,
                     std::vector<run_account::Box> extracted,
                     const std::vector<std::string>& unreachableFolders) {
  auto folder = AccountFolder();
  if (!folder) return;
  // Results pair with files by position, so `extracted` must follow the list's order without gaps:
  // with five files and two results, indexes 2 to 4 are added as not reached.
  for (size_t i = extracted.size(); i < photoBoxFiles.size(); ++i) {
    extracted.push_back({photoBoxFiles[i], run_account::BoxState::kNotReached, 0, {}});
  }
  std::string text = run_account::Format(extracted, unreachableFolders);
  platform::Env& env = platform::env();
  env.MakeFolderPath(*folder);
  std::string path = *folder + run_account::kFileName;
  auto file = env.OpenFile(path, platform::OpenMode::kCreate);
  if (!file) return;
  bool written = text.empty() || file->Write(text.data(), text.size());
  // Close comes first in the test, so it runs even after a failed write and before the removal.
  if (!file->Close() || !written) env.RemoveFile(path);
}

}  // namespace extraction
