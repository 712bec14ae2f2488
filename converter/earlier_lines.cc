#include "converter/earlier_lines.h"

#include <algorithm>
#include <optional>
#include <string>
#include <unordered_set>

#include "converter/album_table_builder.h"
#include "include/list_file.h"

namespace QV {
namespace {

// When the line's picture came over before, unchanged and with the same comment. *first tells
// whether the line is the first that names its picture: several may name one file, which counts
// once.
std::optional<std::string> EarlierDate(std::string_view line, const EarlierPictures& earlier,
                                       FolderListings& listings,
                                       std::unordered_set<std::string>& named, bool& first) {
  list_file::Line listed;
  bool picture = list_file::Parse(line, listed) == list_file::LineKind::kPicture;
  first = picture && named.insert(PictureKey(listed.picturePath)).second;
  if (!picture) return std::nullopt;
  std::optional<PictureFacts> facts = listings.FactsOf(listed.picturePath);
  if (!facts) return std::nullopt;
  return earlier.DateOf(listed.picturePath, *facts, CommentDigest(listed.comment));
}

}  // namespace

EarlierLines FindEarlierLines(const EarlierPictures& earlier, const MigrationAccount& account,
                              std::string_view listText, FolderListings& listings) {
  EarlierLines found;
  // The lines of each box in turn: a box's lines are consecutive, in the account's order.
  const std::vector<run_account::Box> none;
  const std::vector<run_account::Box>& boxes = account.Boxes() ? *account.Boxes() : none;
  size_t box = 0, leftInBox = boxes.empty() ? 0 : boxes[0].lines;
  std::optional<EarlierInBox> current;
  auto closeBox = [&] {
    if (current && current->pictures > 0) found.boxes.push_back(*current);
    current.reset();
  };
  std::unordered_set<std::string> named;
  list_file::LineReader lines(listText);
  for (std::string_view line; lines.Next(line);) {
    while (box < boxes.size() && leftInBox == 0) {
      closeBox();
      if (++box < boxes.size()) leftInBox = boxes[box].lines;
    }
    if (box < boxes.size() && !current) current = EarlierInBox{boxes[box].path, 0, ""};
    if (leftInBox > 0) --leftInBox;
    bool first = false;
    std::optional<std::string> date = EarlierDate(line, earlier, listings, named, first);
    found.marks.push_back(date.has_value());
    if (!first) continue;
    if (!date) {
      ++found.fresh;
      continue;
    }
    ++found.earlier;
    if (current) {
      ++current->pictures;
      current->date = std::max(current->date, *date);
    }
  }
  closeBox();
  return found;
}

}  // namespace QV
