#include "extraction/folder_listings.h"

#include "extraction/path_helpers.h"

namespace extraction {

bool FolderListings::IsFileThere(const std::string& path) {
  platform::Env& env = platform::env();
  std::string folder = DirectoryOf(path);
  const Listing& listing = ListingOf(folder);
  auto found = listing.find(env.ToUpper(path.substr(folder.size())));
  if (found != listing.end()) return !found->second.folder && !found->second.offline;
  PathKind kind = GetPathKind(path);
  if (kind == PathKind::Unreadable) kind = GetPathKind(path);
  return kind == PathKind::File;
}

void FolderListings::Keep(const std::string& folder,
                          const std::vector<platform::DirEntry>& entries) {
  folders_.emplace(platform::env().ToUpper(folder), ListingFrom(entries));
}

FolderListings::Listing FolderListings::ListingFrom(
    const std::vector<platform::DirEntry>& entries) {
  platform::Env& env = platform::env();
  Listing listing;
  for (const platform::DirEntry& entry : entries) {
    listing.emplace(env.ToUpper(entry.name), entry.attributes);
  }
  return listing;
}

const FolderListings::Listing& FolderListings::ListingOf(const std::string& folder) {
  platform::Env& env = platform::env();
  std::string key = env.ToUpper(folder);
  auto known = folders_.find(key);
  if (known != folders_.end()) return known->second;
  // A folder that cannot be listed lists nothing: each of its names is then looked up alone.
  std::optional<std::vector<platform::DirEntry>> entries = env.ListEntries(folder + "*");
  return folders_.emplace(std::move(key), entries ? ListingFrom(*entries) : Listing())
      .first->second;
}

}  // namespace extraction
