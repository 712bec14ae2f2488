// The messages at the end of a run that migrated: what came over, for the success message; and,
// when anything of the photo boxes did not come over, the counts, where the report is, and the
// offer to open it now, so that the user need not go and find it.
#ifndef CONVERTER_END_MESSAGES_H_
#define CONVERTER_END_MESSAGES_H_

#include "converter/migration_account.h"
#include "runtime/qv_string.h"

namespace QV {

// "Pictures: 1,234, comments: 56 (1.2 GB)", from the figures of the report; absent with a
// settings file of an earlier version that has no such text.
QV_String WhatCameOver(const MigrationAccount& account);

// Shows the message when the account names anything that did not come over, pictures that were
// not on the disk apart from those that could not be copied; without the extraction's account,
// one that says it could not be checked. reportPath is absent when the report could not be
// written: the message says so, and offers nothing.
void ShowWhatWasLeft(const MigrationAccount& account, const QV_String& reportPath);

}  // namespace QV

#endif  // CONVERTER_END_MESSAGES_H_
