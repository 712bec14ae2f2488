// Makes a finished category known to the destination application: switches its category view on,
// lists the category in the category file under a title no other category has, and tells the
// user that title.
#ifndef CONVERTER_CATEGORY_REGISTRATION_H_
#define CONVERTER_CATEGORY_REGISTRATION_H_

#include <cstdint>

#include "converter/destination_paths.h"

namespace QV {

// Candidate titles and the success message are formatted into a buffer of this size; longer
// texts are cut to fit.
inline constexpr int32_t kRegistrationTextBufferSize = 2000;

// Registers category number `number`. Writes the category switch, then "IDTBL" and the new
// "TITLE" of the category file, then shows "SUCCESS_CONVERTED" with the chosen title. Without a
// configured title ("DSTCATEGORYTITLE") only the switch is written. False, with nothing shown,
// when a write fails or a file it changes cannot be read: the configuration file and the
// category file are then as they were, since albums the destination does not list cannot be
// found by the user.
bool RegisterCategory(const DestinationPaths& paths, int32_t number);

}  // namespace QV

#endif  // CONVERTER_CATEGORY_REGISTRATION_H_
