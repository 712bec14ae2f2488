// The last message of a run that migrated, when anything of the photo boxes did not come over:
// the counts, where the report is, and the offer to open it now, so that the user need not go
// and find it.
#ifndef CONVERTER_REPORT_OFFER_H_
#define CONVERTER_REPORT_OFFER_H_

#include "converter/migration_account.h"
#include "runtime/qv_string.h"

namespace QV {

// Shows the message when the account names anything that did not come over; without the
// extraction's account, one that says it could not be checked. reportPath is absent when the
// report could not be written: the message says so, and offers nothing.
void ShowWhatWasLeft(const MigrationAccount& account, const QV_String& reportPath);

}  // namespace QV

#endif  // CONVERTER_REPORT_OFFER_H_
