// Makes a finished category known to the destination application: lists the category in the
// category file under a title no other category has, switches its category view on, and tells
// the user that title.
#ifndef CONVERTER_CATEGORY_REGISTRATION_H_
#define CONVERTER_CATEGORY_REGISTRATION_H_

#include <cstdint>
#include <functional>
#include <vector>

#include "converter/destination_paths.h"
#include "runtime/qv_string.h"

namespace QV {

// Candidate titles and the success message are formatted into a buffer of this size; longer
// texts are cut to fit.
inline constexpr int32_t kRegistrationTextBufferSize = 2000;
// The message of a registration that failed: the album store is as it was.
inline constexpr const char* kRegistrationFailedKey = "ERR_DSTCATEGORYFILE";

// The numbers the category file lists, which a new category must not take even where their
// folders are gone; empty when the file lists none or cannot be read.
std::vector<int32_t> ListedCategoryNumbers(const DestinationPaths& paths);

// Registers category number `number`. The category file gains the number in "IDTBL" and the new
// "TITLE" together, in one replacement of the whole file; then the category switch is written
// and "SUCCESS_CONVERTED" shown with the chosen title. Without a configured title
// ("DSTCATEGORYTITLE") only the switch is written. False, with nothing shown and the category
// file as it was, when the file cannot be read whole or replaced, or already lists the number.
// The switch only turns a view on: its failure is ignored. *title, when given, receives the
// title chosen (absent without a configured title), by the time whenListed is called.
// whenListed, when given, is called as soon as the category file lists the category (or would,
// without a title), before the switch is written and before anything is shown: a run that ends
// while the message is up must find the category registered and nothing left to undo.
// whatCameOver, when given, follows the success message after an empty line.
bool RegisterCategory(const DestinationPaths& paths, int32_t number, QV_String* title = nullptr,
                      const std::function<void()>& whenListed = {},
                      const QV_String& whatCameOver = QV_String());

}  // namespace QV

#endif  // CONVERTER_CATEGORY_REGISTRATION_H_
