// The operand of a not term. The not operator only inverts what the other terms give, so it
// needs no operand of the client's; one shared object stands in for it in every view. It
// writes nothing into an index definition, and a not letter read back takes it again.
#ifndef PHOTOBOX_DB_NOT_TERM_H_
#define PHOTOBOX_DB_NOT_TERM_H_

#include "photobox_db/view_operand.h"

namespace photobox {

// The one placeholder of the process: releasing it does nothing, cloning it gives itself.
ViewOperand* NotTermPlaceholder();

}  // namespace photobox

#endif  // PHOTOBOX_DB_NOT_TERM_H_
