/*
 * Picks up the extraction's account from the application-data folder, deletes its file and parses
 * the text.
 */
#include "converter/extraction_account.h"

#include <string>
#include <string_view>

#include "platform/env.h"
#include "runtime/file_utils.h"

namespace QV {

std::optional<run_account::Account> TakeExtractionAccount() {
  auto appData = platform::env().SpecialFolderPath(platform::SpecialFolder::kApplicationData);
  if (!appData) return std::nullopt;
  std::string path = *appData + run_account::kFolder + run_account::kFileName;
  FileBuffer text;
  if (!ReadWholeFile(path.c_str(), text)) return std::nullopt;
  // Removed before parsing, so text that does not parse is gone too; a failed read leaves the
  // file.
  RemoveFile(path.c_str());
  return run_account::Parse(std::string_view(text.data(), static_cast<size_t>(text.size() - 1)));
}

}  // namespace QV
