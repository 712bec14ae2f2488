// Discovery of the photo-box files that the installed editions of the source product know:
// every edition has a registry key below HKEY_CURRENT_USER\Software (its name is in the string
// table) whose sub-key "path" names the installation folder, the default and the current
// photo-box folder; the installation folder's "PBoxList.ini" lists the folders the user
// registered. The folders are collected without duplicates and searched for ".xpb" files.
#include <memory>
#include <unordered_set>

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

// A string value that names a folder, or a place where none can be seen now (a drive not
// connected), but not a file.
std::optional<std::string> FolderValue(platform::RegistryKey& key, const char* name) {
  auto value = key.ReadValue(name);
  if (!value || value->type != platform::kRegistryString || value->data.empty()) {
    return std::nullopt;
  }
  PathKind kind = GetPathKind(value->data);
  if (kind == PathKind::File || kind == PathKind::OfflineFile) return std::nullopt;
  return value->data;
}

// An installation folder is of use only when it is there.
std::optional<std::string> ExistingFolderValue(platform::RegistryKey& key, const char* name) {
  auto value = FolderValue(key, name);
  if (!value || GetPathKind(*value) != PathKind::Folder) return std::nullopt;
  return value;
}

// What tells two folders apart: their full forms without regard to letter case, as the system
// compares file names.
std::string FolderKey(const std::string& fullFolder) { return platform::env().ToUpper(fullFolder); }

// The folders to search, each once and in its full form. The full forms already listed are kept
// in a set: with twelve editions of 1,024 folders each, comparing every new folder with every
// listed one would take longer than all the rest of the run.
class FolderList {
 public:
  explicit FolderList(std::vector<std::string>& folders) : folders_(folders) {
    for (const std::string& folder : folders_) known_.insert(FolderKey(FullFolderPath(folder)));
  }
  void Add(const std::string& folder) {
    std::string full = FullFolderPath(folder);
    if (known_.insert(FolderKey(full)).second) folders_.push_back(std::move(full));
  }

 private:
  std::vector<std::string>& folders_;
  std::unordered_set<std::string> known_;
};

bool IsPhotoBoxFile(const std::string& path) {
  std::string tail = path.size() > 4 ? path.substr(path.size() - 4) : path;
  return platform::env().ToUpper(tail) == kPhotoBoxExtension;
}

}  // namespace

bool IsKnownFolder(const std::vector<std::string>& list, const std::string& path) {
  std::string wanted = FolderKey(FullFolderPath(path));
  for (const std::string& entry : list) {
    if (FolderKey(FullFolderPath(entry)) == wanted) return true;
  }
  return false;
}

int ExtractionContext::CollectInstallFolders(std::vector<std::string>& list) {
  for (unsigned id = IDS_FIRST_EDITION_KEY; id <= IDS_LAST_EDITION_KEY; ++id) {
    auto paths = OpenEditionPaths(id);
    if (!paths) continue;
    if (auto folder = ExistingFolderValue(*paths, "Install Path")) {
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
  FolderList folders(photoBoxFolders);
  for (const std::string& installFolder : installFolders) {
    std::string settings = installFolder + kSettingsFileName;
    for (int section = 0; section < kSettingsSectionLimit; ++section) {
      std::string value = env.ReadProfileString("PBox" + std::to_string(section), "PBox Path", "",
                                                kPathBufferSize, settings);
      if (value.empty()) break;
      folders.Add(value);  // listed even when it does not exist
    }
  }
  for (unsigned id = IDS_FIRST_EDITION_KEY; id <= IDS_LAST_EDITION_KEY; ++id) {
    auto paths = OpenEditionPaths(id);
    if (!paths) continue;
    for (const char* name : {"Default Box", "Current Box"}) {
      if (auto folder = FolderValue(*paths, name)) folders.Add(*folder);  // as the list's
    }
  }
  std::unordered_set<std::string> listed(photoBoxFiles.begin(), photoBoxFiles.end());
  for (const std::string& folder : photoBoxFolders) {
    if (GetPathKind(folder) == PathKind::Folder) {
      SearchFolder(folder, listed);
    } else {
      unreachableFolders.push_back(folder);
    }
  }
}

void ExtractionContext::SearchFolder(const std::string& folder) {
  std::unordered_set<std::string> listed(photoBoxFiles.begin(), photoBoxFiles.end());
  SearchFolder(folder, listed);
}

void ExtractionContext::SearchFolder(const std::string& folder,
                                     std::unordered_set<std::string>& listed) {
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
      if (!entry.attributes.link) SearchFolder(path + "\\", listed);
      continue;
    }
    // Compared byte for byte: the same file reached under two spellings is listed twice.
    if (IsPhotoBoxFile(path) && listed.insert(path).second) photoBoxFiles.push_back(path);
  }
}

}  // namespace extraction
