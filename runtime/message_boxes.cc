/*
 * Keeps a pointer, not ownership, to the installed set; nested scopes must end in reverse order,
 * as each restores its predecessor.
 */
#include "runtime/message_boxes.h"

namespace QV {
namespace {

MessageBoxes* installed = nullptr;

}  // namespace

MessageBoxes& MessageBoxes::Current() { return installed != nullptr ? *installed : Default(); }

ScopedMessageBoxes::ScopedMessageBoxes(MessageBoxes& boxes) : previous_(installed) {
  installed = &boxes;
}

ScopedMessageBoxes::~ScopedMessageBoxes() { installed = previous_; }

}  // namespace QV
