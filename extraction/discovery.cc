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

// What tells two spellings of a folder apart: their full forms without regard to letter case, as
// the system compares file names.
std::string FolderKey(const std::string& fullFolder) { return platform::env().ToUpper(fullFolder); }

// What tells two folders apart where they are there: the file system's identity, so that one
// folder reached by two paths (a junction such as "C:\Documents and Settings", a link, a mapped
// drive) is one. Sets of them keep each folder once however many paths lead to it.
using FolderIdentities = std::unordered_set<platform::FileIdentity, platform::FileIdentityHash>;

// True the first time the folder's identity is met; always for a folder that has none to tell.
bool FirstVisit(FolderIdentities& known, const std::string& folder) {
  std::optional<platform::FileIdentity> identity = platform::env().IdentityOf(folder);
  return !identity || known.insert(*identity).second;
}

// The folders to search, each once and in its full form. The full forms already listed are kept
// in a set: with twelve editions of 1,024 folders each, comparing every new folder with every
// listed one would take longer than all the rest of the run. A folder that is not there is
// listed by its spelling alone.
class FolderList {
 public:
  explicit FolderList(std::vector<std::string>& folders) : folders_(folders) {
    for (const std::string& folder : folders_) {
      std::string full = FullFolderPath(folder);
      spellings_.insert(FolderKey(full));
      FirstVisit(identities_, full);
    }
  }
  void Add(const std::string& folder) {
    std::string full = FullFolderPath(folder);
    if (!spellings_.insert(FolderKey(full)).second || !FirstVisit(identities_, full)) return;
    folders_.push_back(std::move(full));
  }

 private:
  std::vector<std::string>& folders_;
  std::unordered_set<std::string> spellings_;
  FolderIdentities identities_;
};

bool IsPhotoBoxFile(const std::string& path) {
  std::string tail = path.size() > 4 ? path.substr(path.size() - 4) : path;
  return platform::env().ToUpper(tail) == kPhotoBoxExtension;
}

// The search of folders and the folders below them for photo-box files. Each folder is searched
// once, however many paths lead to it: a listed folder may be reached below another listed one
// through a junction, or the other way round. The files already listed are kept in a set: a
// collection of many thousand photo-box files would otherwise compare every file found with
// every file listed.
class PhotoBoxSearch {
 public:
  PhotoBoxSearch(std::vector<std::string>& files, FolderListings& listings)
      : files_(files), listings_(listings), listed_(files.begin(), files.end()) {}

  // folder ends with a backslash.
  void Search(const std::string& folder) {
    SearchFolder(folder, platform::env().IdentityOf(folder));
  }

 private:
  // A folder without an identity to tell is searched, and so are its sub-folders.
  void SearchFolder(const std::string& folder, std::optional<platform::FileIdentity> identity) {
    if (identity && !searched_.insert(*identity).second) return;
    auto entries = platform::env().ListEntries(folder + "*.*");
    if (!entries) return;  // missing or not searchable: nothing to contribute
    bool holdsPhotoBoxes = false;
    for (const platform::DirEntry& entry : *entries) {
      if (entry.name == "." || entry.name == "..") continue;
      std::string path = folder + entry.name;
      if (entry.attributes.folder) {
        // A link may lead back to an ancestor, or to a folder searched under its own name; only
        // real sub-folders are searched, so the search ends. Being no link, a sub-folder is on
        // its parent's volume.
        if (!entry.attributes.link) SearchFolder(path + "\\", OnVolumeOf(identity, path));
        continue;
      }
      if (IsPhotoBoxFile(path) && listed_.insert(path).second) {
        files_.push_back(path);
        holdsPhotoBoxes = true;
      }
    }
    // Their pictures lie mostly beside them: the extraction need not list the folder again.
    if (holdsPhotoBoxes) listings_.Keep(folder, *entries);
  }

  static std::optional<platform::FileIdentity> OnVolumeOf(
      const std::optional<platform::FileIdentity>& parent, const std::string& path) {
    if (!parent) return std::nullopt;
    std::optional<uint64_t> index = platform::env().IndexOf(path);
    if (!index) return std::nullopt;
    return platform::FileIdentity{parent->volume, *index};
  }

  std::vector<std::string>& files_;
  FolderListings& listings_;
  std::unordered_set<std::string> listed_;
  FolderIdentities searched_;
};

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
  PhotoBoxSearch search(photoBoxFiles, listings);
  for (const std::string& folder : photoBoxFolders) {
    if (GetPathKind(folder) == PathKind::Folder) {
      search.Search(folder);
    } else {
      unreachableFolders.push_back(folder);
    }
  }
}

void ExtractionContext::SearchFolder(const std::string& folder) {
  std::string base = folder;
  AppendSeparator(base);
  PhotoBoxSearch(photoBoxFiles, listings).Search(base);
}

}  // namespace extraction
