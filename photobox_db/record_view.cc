// A view's life, its clones, its operands and name, and its index definition. How its buckets
// are built and kept current is in view_maintenance.cc.
#include "photobox_db/record_view.h"

#include <algorithm>

#include "photobox_db/not_term.h"
#include "photobox_db/record_database.h"
#include "photobox_db/xpb_format.h"

namespace photobox {

RecordView* RecordView::Create(RecordDatabase* database) {
  auto* view = new RecordView(database);
  database->RegisterView(view);
  return view;
}

RecordView::~RecordView() {
  FreeBuckets();
  for (int32_t i = 0; i < filter_.count(); ++i) filter_[i].operand->Release();
  filter_.Clear();
  for (int32_t i = 0; i < secondaryComparators_.count(); ++i) {
    secondaryComparators_[i]->Release();
  }
  secondaryComparators_.Clear();
  if (groupKey_ != nullptr) groupKey_->Release();
  if (sortComparator_ != nullptr) sortComparator_->Release();
}

void RecordView::Release() {
  if (!owned_) Destroy();
}

void RecordView::Destroy() {
  database_->UnregisterView(this);
  if (database_->defaultView_ == this) database_->defaultView_ = nullptr;
  delete this;
}

// Clones.

RecordView* RecordView::Clone() {
  RecordView* copy = Create(database_);
  copy->descending_ = descending_;
  copy->SetName(Name());
  for (int32_t i = 0; i < filter_.count(); ++i) {
    copy->AppendFilterTerm(filter_[i].operand->Clone(), filter_[i].op);
  }
  for (int32_t i = 0; i < secondaryComparators_.count(); ++i) {
    copy->AppendSecondaryComparator(secondaryComparators_[i]->Clone());
  }
  if (groupKey_ != nullptr) copy->SetGroupKey(groupKey_->Clone());
  return copy;
}

RecordView* RecordView::CloneWithNot() {
  RecordView* copy = Clone();
  ExactArray<FilterTerm>& filter = copy->filter_;
  if (filter.count() > 0 && filter[0].op == FilterOperator::kNot) {
    // Two nots in a row cancel: the filter comes back as it was before the first.
    filter[0].operand->Release();
    filter.Remove(0, 1);
  } else {
    FilterTerm notTerm{NotTermPlaceholder(), FilterOperator::kNot};
    filter.Insert(0, 1, &notTerm);
  }
  return copy;
}

RecordView* RecordView::CloneWithAnd(ViewOperand* operand) {
  RecordView* copy = Clone();
  FilterTerm term{operand, FilterOperator::kAnd};
  copy->filter_.Insert(0, 1, &term);
  return copy;
}

RecordView* RecordView::CloneWithOr(ViewOperand* operand) {
  RecordView* copy = Clone();
  FilterTerm term{operand, FilterOperator::kOr};
  copy->filter_.Insert(0, 1, &term);
  return copy;
}

RecordView* RecordView::CloneWithSecondaryComparator(ViewOperand* operand) {
  RecordView* copy = Clone();
  copy->secondaryComparators_.Insert(0, 1, &operand);
  return copy;
}

RecordView* RecordView::CloneWithGroupKey(ViewOperand* operand) {
  RecordView* copy = Clone();
  copy->SetGroupKey(operand);
  return copy;
}

RecordView* RecordView::CloneWithSort(ViewOperand* comparator, int32_t fieldId) {
  RecordView* copy = Clone();
  copy->SetSortComparator(comparator);
  copy->sortFieldId_ = fieldId;
  return copy;
}

// Name.

const char* RecordView::Name() const { return hasName_ ? name_.c_str() : nullptr; }

const char* RecordView::SetName(const char* name) {
  hasName_ = name != nullptr;
  name_ = hasName_ ? name : "";
  return Name();
}

// Operands.

void RecordView::AppendFilterTerm(ViewOperand* operand, FilterOperator op) {
  filter_.Append({operand, op});
}

void RecordView::AppendFilterTerms(const FilterTerm* terms, int32_t count) {
  if (count > 0) filter_.Insert(filter_.count(), count, terms);
}

void RecordView::AppendSecondaryComparator(ViewOperand* operand) {
  secondaryComparators_.Append(operand);
}

void RecordView::AppendSecondaryComparators(ViewOperand* const* operands, int32_t count) {
  if (count > 0) secondaryComparators_.Insert(secondaryComparators_.count(), count, operands);
}

void RecordView::SetGroupKey(ViewOperand* operand) {
  if (groupKey_ != nullptr) groupKey_->Release();
  groupKey_ = operand;
}

void RecordView::SetSortComparator(ViewOperand* operand) {
  if (sortComparator_ != nullptr) sortComparator_->Release();
  sortComparator_ = operand;
}

bool RecordView::DependsOn(int32_t fieldId) const {
  // -1 stands for "no sort field", not for a field of that id.
  if (sortFieldId_ != -1 && sortFieldId_ == fieldId) return true;
  for (int32_t i = 0; i < filter_.count(); ++i) {
    if (filter_[i].operand->DependsOn(fieldId)) return true;
  }
  for (int32_t i = 0; i < secondaryComparators_.count(); ++i) {
    if (secondaryComparators_[i]->DependsOn(fieldId)) return true;
  }
  return groupKey_ != nullptr && groupKey_->DependsOn(fieldId);
}

// Index definition.

namespace {

void WriteOperand(SaveSink& sink, char letter, ViewOperand* operand) {
  sink.WriteBytes(&letter, 1);
  if (operand->Write(sink) == 0) throw SaveFailure("a view operand could not be written");
}

}  // namespace

void RecordView::WriteIndexDefinition(SaveSink& sink) const {
  for (int32_t i = 0; i < filter_.count(); ++i) {
    WriteOperand(sink, xpb::kFilterLetters[static_cast<int32_t>(filter_[i].op)],
                 filter_[i].operand);
  }
  for (int32_t i = 0; i < secondaryComparators_.count(); ++i) {
    WriteOperand(sink, xpb::kSecondaryComparatorLetter, secondaryComparators_[i]);
  }
  if (groupKey_ != nullptr) WriteOperand(sink, xpb::kGroupKeyLetter, groupKey_);
  if (sortComparator_ != nullptr) WriteOperand(sink, xpb::kSortComparatorLetter, sortComparator_);
  if (hasName_) {
    // A reader keeps at most kMaxViewNameLength characters and then stops by itself, taking
    // the next byte for a letter: a longer name is cut, and a name of that length goes without
    // its NUL, which would otherwise be read as an unknown letter and lose the whole view.
    uint32_t length = static_cast<uint32_t>(
        std::min<size_t>(name_.size(), static_cast<size_t>(xpb::kMaxViewNameLength)));
    bool withNul = length < static_cast<uint32_t>(xpb::kMaxViewNameLength);
    sink.WriteBytes(&xpb::kViewNameLetter, 1);
    sink.WriteBytes(name_.data(), length + (withNul ? 1 : 0));  // data() ends with a NUL
  }
  sink.WriteBytes(&xpb::kDefinitionEndLetter, 1);
}

}  // namespace photobox
