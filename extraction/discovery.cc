// Discovery of the photo-box files that the installed editions of the source product know:
// every edition has a registry key below HKEY_CURRENT_USER\Software (its name is in the string
// table) whose sub-key "path" names the installation folder, the default and the current
// photo-box folder; the installation folder's "PBoxList.ini" lists the folders the user
// registered. The folders are collected without duplicates and searched for ".xpb" files.
#include <memory>

#include "extraction/extraction_context.h"
#include "extraction/path_helpers.h"
#include "extraction/win32/resource.h"
#include "platform/env.h"

namespace extraction {
namespace {

constexpr char kSettingsFileName[] = "PBoxList.ini";
constexpr int kSettingsSectionLimit = 1024;  // PBox0 to PBox1023
constexpr char kPhotoBoxExtension[] = ".XPB";

// The "path" key of an edition, when the string table has a key name at that id and the
// registry has the key.
std::unique_ptr<platform::RegistryKey> OpenEditionPaths(unsigned id) {
  platform::Env& env = platform::env();
  std::optional<std::string> editionKey = env.LoadStringResource(id);
  if (!editionKey) return nullptr;
  auto edition = env.OpenUserKey("Software\\" + *editionKey);
  return edition ? edition->OpenSubKey("path") : nullptr;
}

// A string value that names an existing folder.
std::optional<std::string> FolderValue(platform::RegistryKey& key, const char* name) {
  auto value = key.ReadValue(name);
  if (!value || value->type != platform::kRegistryString) return std::nullopt;
  if (GetPathKind(value->data) != PathKind::Folder) return std::nullopt;
  return value->data;
}

// A folder's path made absolute for comparing; as given when the system cannot form it.
std::string AbsoluteFolder(std::string path) {
  AppendSeparator(path);
  return platform::env().FullPathName(path).value_or(path);
}

void AddFolder(std::vector<std::string>& folders, std::string folder) {
  if (IsKnownFolder(folders, folder)) return;
  AppendSeparator(folder);
  folders.push_back(std::move(folder));
}

bool IsPhotoBoxFile(const std::string& path) {
  std::string tail = path.size() > 4 ? path.substr(path.size() - 4) : path;
  return platform::env().ToUpper(tail) == kPhotoBoxExtension;
}

}  // namespace

bool IsKnownFolder(const std::vector<std::string>& list, const std::string& path) {
  std::string wanted = AbsoluteFolder(path);
  for (const std::string& entry : list) {
    if (platform::CompareNoCase(AbsoluteFolder(entry), wanted) == 0) return true;
  }
  return false;
}

int ExtractionContext::CollectInstallFolders(std::vector<std::string>& list) {
  for (unsigned id = IDS_FIRST_EDITION_KEY; id <= IDS_LAST_EDITION_KEY; ++id) {
    auto paths = OpenEditionPaths(id);
    if (!paths) continue;
    if (auto folder = FolderValue(*paths, "Install Path")) {
      AppendSeparator(*folder);
      list.push_back(*folder);
    }
  }
  return static_cast<int>(list.size());
}

void ExtractionContext::FindPhotoBoxes() {
  platform::Env& env = platform::env();
  std::vector<std::string> installFolders;
  CollectInstallFolders(installFolders);
  for (const std::string& installFolder : installFolders) {
    std::string settings = installFolder + kSettingsFileName;
    for (int section = 0; section < kSettingsSectionLimit; ++section) {
      std::string value = env.ReadProfileString("PBox" + std::to_string(section), "PBox Path", "",
                                                kPathBufferSize, settings);
      if (value.empty()) break;
      AddFolder(photoBoxFolders, value);  // listed even when it does not exist
    }
  }
  for (unsigned id = IDS_FIRST_EDITION_KEY; id <= IDS_LAST_EDITION_KEY; ++id) {
    auto paths = OpenEditionPaths(id);
    if (!paths) continue;
    for (const char* name : {"Default Box", "Current Box"}) {
      if (auto folder = FolderValue(*paths, name)) AddFolder(photoBoxFolders, *folder);
    }
  }
  for (const std::string& folder : photoBoxFolders) SearchFolder(folder);
}

void ExtractionContext::SearchFolder(const std::string& folder) {
  std::string base = folder;
  AppendSeparator(base);
  auto entries = platform::env().ListEntries(base + "*.*");
  if (!entries) return;  // missing or not searchable: nothing to contribute
  for (const platform::DirEntry& entry : *entries) {
    if (entry.name == "." || entry.name == "..") continue;
    std::string path = base + entry.name;
    if (entry.attributes.folder) {
      // A link may lead back to an ancestor, or to a folder searched under its own name; only
      // real sub-folders are searched, so the search ends and lists each file once.
      if (!entry.attributes.link) SearchFolder(path + "\\");
      continue;
    }
    if (!IsPhotoBoxFile(path)) continue;
    bool listed = false;
    for (const std::string& known : photoBoxFiles) listed = listed || known == path;
    if (!listed) photoBoxFiles.push_back(path);
  }
}

}  // namespace extraction
