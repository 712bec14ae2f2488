// The destination's category file, read whole: section "DATA" lists the category numbers in key
// "IDTBL", separated by commas, and section "ID%05d" of a category holds its "TITLE". It is
// read by the rules of the system's profile functions, so that a list of any length comes back
// whole, and a new category is worked out as the very bytes those functions would leave, so
// that the file can be replaced in one step.
#ifndef CONVERTER_CATEGORY_FILE_H_
#define CONVERTER_CATEGORY_FILE_H_

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/profile_text.h"
#include "runtime/text_functions.h"

namespace QV {

class CategoryFile {
 public:
  // None when the file may be there but cannot be read whole; a missing file lists nothing.
  static std::optional<CategoryFile> Read(const char* path);

  // The numbers the list names, as the destination reads them: each piece's leading decimal
  // digits after blanks and an optional sign. Pieces without digits name 0; empty pieces name
  // nothing.
  std::vector<int32_t> ListedNumbers() const;
  // The titles of the listed categories in their plain form (a stored title is escaped).
  StringArray Titles() const;
  // The plain title of that category; none when its section holds no title.
  std::optional<std::string> TitleOf(int32_t number) const;
  // The file's bytes once the list ends with the number and the category's section holds the
  // stored (escaped) title: what writing "IDTBL" and then "TITLE" through the system's profile
  // functions would leave. An empty stored title is written as no "TITLE" at all.
  std::string WithCategory(int32_t number, const std::string& storedTitle) const;

 private:
  explicit CategoryFile(std::string bytes) : text_(std::move(bytes)) {}

  std::vector<std::string> ListPieces() const;

  platform::ProfileText text_;
};

}  // namespace QV

#endif  // CONVERTER_CATEGORY_FILE_H_
