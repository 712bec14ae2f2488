// The file in which Start leaves its account of the run for the program (include/run_account.h).
#ifndef EXTRACTION_RUN_ACCOUNT_FILE_H_
#define EXTRACTION_RUN_ACCOUNT_FILE_H_

#include <string>
#include <vector>

#include "include/run_account.h"

namespace extraction {

// Removes the account of an earlier run, so that a run whose account cannot be written leaves
// none: the program then tells the user less, but nothing that belongs to another run. True
// when there was an account and it is gone; false when there was none, or it stays.
bool RemoveRunAccount();
// The account of this run: the photo-box folders discovery could not reach, and every
// photo-box file of the confirmed list, in order, those that ExtractPhotoBox never reached
// included. An account that cannot be written whole is removed.
void WriteRunAccount(const std::vector<std::string>& photoBoxFiles,
                     std::vector<run_account::Box> extracted,
                     const std::vector<std::string>& unreachableFolders);

}  // namespace extraction

#endif  // EXTRACTION_RUN_ACCOUNT_FILE_H_
