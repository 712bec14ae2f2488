// A client's view operands for fuzzing stored views: small, total over any record, and written
// back exactly as read, so that a view survives a save. An operand's encoding is a kind letter
// and a field id (4 bytes).
#ifndef FUZZ_FUZZ_OPERAND_H_
#define FUZZ_FUZZ_OPERAND_H_

#include "photobox_db/view_operand.h"

namespace fuzzing {

// Reads the operands above; null for an unknown kind or a definition that ends too early.
class FuzzOperandFactory final : public photobox::OperandFactory {
 public:
  photobox::ViewOperand* ReadOperand(photobox::OperandStream& stream) override;
};

}  // namespace fuzzing

#endif  // FUZZ_FUZZ_OPERAND_H_
