// What a later run knows a migrated picture by: its file's length and last-write time, as one
// listing of its folder gives them for every picture there, and a digest of the comment it
// carried. A picture edited since (its bytes changed) or given another comment is another
// picture to migrate.
#ifndef CONVERTER_PICTURE_FACTS_H_
#define CONVERTER_PICTURE_FACTS_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace QV {

struct PictureFacts {
  uint64_t size = 0;
  uint64_t lastWrite = 0;
};

// "-" for a picture without a comment (or an empty one), else 16 hex digits of the comment's bytes'
// FNV-1a.
std::string CommentDigest(const std::optional<std::string_view>& comment);

// The facts of pictures, their folders listed once each: under Wine every query of a file is a
// trip to its file server, and a listing answers for the whole folder.
class FolderListings {
 public:
  // The facts of the file at that full path; none when its folder's listing does not hold it.
  std::optional<PictureFacts> FactsOf(const std::string& path);

 private:
  // Folder (upper case, with its backslash) to its files' names (upper case) and facts.
  std::unordered_map<std::string, std::unordered_map<std::string, PictureFacts>> folders_;
};

}  // namespace QV

#endif  // CONVERTER_PICTURE_FACTS_H_
