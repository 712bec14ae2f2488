// The client's side of record views: operands that filter, group and order records, and the
// factory that reads operands back from the index definitions of a file. The engine combines
// and calls them but never interprets them; their encoding in a file is their own.
#ifndef PHOTOBOX_DB_VIEW_OPERAND_H_
#define PHOTOBOX_DB_VIEW_OPERAND_H_

#include <cstdint>

namespace photobox {

class RecordHandle;
class SaveSink;

class ViewOperand {
 public:
  virtual void Release() = 0;
  virtual ViewOperand* Clone() = 0;
  // Writes the operand's own encoding through the sink; non-zero on success.
  virtual int Write(SaveSink& sink) = 0;
  // Non-zero when the operand's result can change when that field changes.
  virtual int DependsOn(int32_t fieldId) = 0;
  // As a filter term: a truth value. As a group key: the group number (negative: left out).
  virtual int32_t Evaluate(RecordHandle* record) = 0;
  // As a secondary comparator: negative, zero or positive for p before, equal to, after e.
  virtual int32_t Compare(RecordHandle* p, RecordHandle* e) = 0;
  // As a sort comparator, on the values of the view's sort field.
  virtual int32_t CompareValues(const void* p, uint32_t pLength, const void* e,
                                uint32_t eLength) = 0;

 protected:
  ~ViewOperand() = default;  // released through Release()
};

// Where an operand reads its encoding from: the bytes that follow its letter in the file.
class OperandStream {
 public:
  // Reads exactly length bytes; non-zero on success, 0 when the definition ends too early.
  virtual int Read(void* destination, uint32_t length) = 0;

 protected:
  ~OperandStream() = default;
};

class OperandFactory {
 public:
  // An operand read from the stream, or null when it cannot be read.
  virtual ViewOperand* ReadOperand(OperandStream& stream) = 0;

 protected:
  ~OperandFactory() = default;
};

}  // namespace photobox

#endif  // PHOTOBOX_DB_VIEW_OPERAND_H_
