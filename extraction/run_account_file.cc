#include "extraction/run_account_file.h"

#include <optional>

#include "platform/env.h"

namespace extraction {
namespace {

std::optional<std::string> AccountPath() {
  auto appData = platform::env().SpecialFolderPath(platform::SpecialFolder::kApplicationData);
  if (!appData) return std::nullopt;
  return *appData + run_account::kFolder + run_account::kFileName;
}

}  // namespace

void RemoveRunAccount() {
  if (auto path = AccountPath()) platform::env().RemoveFile(*path);
}

void WriteRunAccount(const std::vector<std::string>& photoBoxFiles,
                     std::vector<run_account::Box> extracted) {
  auto path = AccountPath();
  if (!path) return;
  for (size_t i = extracted.size(); i < photoBoxFiles.size(); ++i) {
    extracted.push_back({photoBoxFiles[i], run_account::BoxState::kNotReached, 0, {}});
  }
  std::string text = run_account::Format(extracted);
  platform::Env& env = platform::env();
  // The clean-up log has made the folder already; this is for a log that could not be written.
  env.MakeFolderPath(path->substr(0, path->size() - sizeof run_account::kFileName + 1));
  auto file = env.OpenFile(*path, platform::OpenMode::kCreate);
  if (!file) return;
  bool written = text.empty() || file->Write(text.data(), text.size());
  if (!file->Close() || !written) env.RemoveFile(*path);
}

}  // namespace extraction
