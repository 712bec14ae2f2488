/*
 * Hands out one static operand that keeps no state, so every view can share it: Release leaves it
 * alone, Clone returns the same object, and evaluation and both comparisons answer 1.
 */
#include "photobox_db/not_term.h"

namespace photobox {
namespace {

class Placeholder final : public ViewOperand {
 public:
  void Release() override {}
  ViewOperand* Clone() override { return this; }
  int Write(SaveSink&) override { return 1; }
  int DependsOn(int32_t) override { return 0; }
  int32_t Evaluate(RecordHandle*) override { return 1; }
  int32_t Compare(RecordHandle*, RecordHandle*) override { return 1; }
  int32_t CompareValues(const void*, uint32_t, const void*, uint32_t) override { return 1; }
};

}  // namespace

ViewOperand* NotTermPlaceholder() {
  static Placeholder placeholder;
  return &placeholder;
}

}  // namespace photobox
