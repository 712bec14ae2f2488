#include "photobox_db/record_view.h"

#include "photobox_db/record_database.h"

namespace photobox {

RecordView* RecordView::Create(RecordDatabase* database) {
  auto* view = new RecordView(database);
  database->RegisterView(view);
  return view;
}

RecordView::~RecordView() {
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
  delete this;
}

const char* RecordView::Name() const { return hasName_ ? name_.c_str() : nullptr; }

const char* RecordView::SetName(const char* name) {
  hasName_ = name != nullptr;
  name_ = hasName_ ? name : "";
  return Name();
}

void RecordView::AppendFilterTerm(ViewOperand* operand, FilterOperator op) {
  filter_.Append({operand, op});
}

void RecordView::AppendSecondaryComparator(ViewOperand* operand) {
  secondaryComparators_.Append(operand);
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
  if (sortFieldId_ == fieldId) return true;
  for (int32_t i = 0; i < filter_.count(); ++i) {
    if (filter_[i].operand->DependsOn(fieldId)) return true;
  }
  for (int32_t i = 0; i < secondaryComparators_.count(); ++i) {
    if (secondaryComparators_[i]->DependsOn(fieldId)) return true;
  }
  return groupKey_ != nullptr && groupKey_->DependsOn(fieldId);
}

}  // namespace photobox
