// Whether the pictures of a photo box are there, their folders listed once each: under Wine
// every query of a file is a trip to its file server, and one listing answers for a folder of
// thousands of pictures.
#ifndef EXTRACTION_FOLDER_LISTINGS_H_
#define EXTRACTION_FOLDER_LISTINGS_H_

#include <string>
#include <unordered_map>
#include <vector>

#include "platform/env.h"

namespace extraction {

class FolderListings {
 public:
  // Whether a file (not a folder, nor an offline placeholder) is at that full path. A name the
  // listing of its folder does not hold is looked up on its own, twice when the first look-up
  // fails for another reason than a missing file (a file held for a moment by a virus scanner):
  // the system may take a name its listing spells otherwise (a trailing dot) for a file.
  bool IsFileThere(const std::string& path);
  // Takes a listing already made of a folder (which ends with a backslash), as discovery's of a
  // folder that holds photo-box files: a picture deleted after it is found missing when it is
  // copied, and a name it does not hold is looked up on its own.
  void Keep(const std::string& folder, const std::vector<platform::DirEntry>& entries);

 private:
  using Listing = std::unordered_map<std::string, platform::FileAttributes>;  // upper-case names
  const Listing& ListingOf(const std::string& folder);
  static Listing ListingFrom(const std::vector<platform::DirEntry>& entries);

  std::unordered_map<std::string, Listing> folders_;  // by the folder's upper-case path
};

}  // namespace extraction

#endif  // EXTRACTION_FOLDER_LISTINGS_H_
