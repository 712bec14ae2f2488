// The lines of the list file whose pictures came over in an earlier run, unchanged, with the
// same comment: what the question before the plan names, per photo box, and what Yes leaves out.
#ifndef CONVERTER_EARLIER_LINES_H_
#define CONVERTER_EARLIER_LINES_H_

#include <cstdint>
#include <string_view>
#include <vector>

#include "converter/migration_account.h"
#include "converter/migration_history.h"
#include "converter/migration_plan.h"
#include "converter/picture_facts.h"

namespace QV {

struct EarlierLines {
  std::vector<bool> marks;          // one per list line: its picture was migrated before
  std::vector<EarlierInBox> boxes;  // the photo boxes with such pictures, in the account's order
  uint64_t earlier = 0;             // pictures migrated before
  uint64_t fresh = 0;               // the others: new, edited since, or with another comment
};

EarlierLines FindEarlierLines(const EarlierPictures& earlier, const MigrationAccount& account,
                              std::string_view listText, FolderListings& listings);

}  // namespace QV

#endif  // CONVERTER_EARLIER_LINES_H_
