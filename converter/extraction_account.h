// The program's side of the extraction's account of a run (include/run_account.h).
#ifndef CONVERTER_EXTRACTION_ACCOUNT_H_
#define CONVERTER_EXTRACTION_ACCOUNT_H_

#include <optional>
#include <vector>

#include "include/run_account.h"

namespace QV {

// Reads the account that the last Start left and removes it, so that no later run takes it
// for its own. None when there is no account or it cannot be read whole.
std::optional<run_account::Account> TakeExtractionAccount();

}  // namespace QV

#endif  // CONVERTER_EXTRACTION_ACCOUNT_H_
