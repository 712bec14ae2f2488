/*
 * Reduces a comment to a short text that can be compared, and answers questions about files from a
 * cache of folder listings, filled at the first question about each folder.
 */
#include "converter/picture_facts.h"

#include <cstdio>

#include "platform/env.h"
#include "runtime/text_functions.h"

namespace QV {

std::string CommentDigest(const std::optional<std::string_view>& comment) {
  // The destination keeps no empty comment: an empty one is none.
  if (!comment || comment->empty()) return "-";
  uint64_t hash = 14695981039346656037u;
  for (char c : *comment) {
    // Without the cast, a byte above 0x7F could be sign-extended and flip the hash's upper bits
    // too.
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211u;
  }
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
  return hex;
}

std::optional<PictureFacts> FolderListings::FactsOf(const std::string& path) {
  platform::Env& env = platform::env();
  // The trail byte of a double-byte character is never taken for the folder's end.
  std::string folder = ParentPath(path.c_str()).TextOrEmpty();
  std::string upperFolder = env.ToUpper(folder);
  auto listed = folders_.find(upperFolder);
  if (listed == folders_.end()) {
    std::unordered_map<std::string, PictureFacts> files;
    if (auto entries = env.ListEntries(folder + "*")) {
      for (const platform::DirEntry& entry : *entries) {
        if (!entry.attributes.folder) {
          files[env.ToUpper(entry.name)] = {entry.size, entry.lastWrite};
        }
      }
    }
    // A folder that could not be listed is kept as an empty one: its files have no facts, and it
    // is not listed again.
    listed = folders_.emplace(std::move(upperFolder), std::move(files)).first;
  }
  // For "C:\P\a.jpg" the folder is "C:\P\", which leaves "A.JPG" to look up.
  auto found = listed->second.find(env.ToUpper(path.substr(folder.size())));
  if (found == listed->second.end()) return std::nullopt;
  return found->second;
}

}  // namespace QV
