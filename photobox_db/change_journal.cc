/*
 * Keeps the values that changes replaced in a deque of steps and hands them back in reverse order.
 * Record appends to the newest step while that is open, otherwise starts another, then trims from
 * the oldest end. CloseStep only flags the newest step, so the next one begins with the next
 * recorded entry. Opening, trimming and removing a step each adjust closedBytes_, which leaves the
 * newest step out.
 */
#include "photobox_db/change_journal.h"

#include <cstring>

namespace photobox {
namespace {

// Codes from -64 to -1 mark entries that are not field values, in either position; compared
// unsigned, every other value lies below the one of -64.
constexpr uint32_t kFirstCode = static_cast<uint32_t>(-64);

bool IsFieldEntry(int32_t a, int32_t b) {
  return static_cast<uint32_t>(a) < kFirstCode && static_cast<uint32_t>(b) < kFirstCode;
}

uint64_t EntrySize(uint32_t length) { return uint64_t{length} + ChangeJournal::kEntryOverhead; }

}  // namespace

// An equal entry beyond the window goes unseen and costs only a redundant entry: playback runs
// newest first, so the oldest value is still handed out last.
bool ChangeJournal::HoldsEarlierValue(const Step& step, int32_t a, int32_t b) const {
  int32_t searched = 0;
  for (auto entry = step.entries.rbegin();
       entry != step.entries.rend() && searched < kDuplicateWindow; ++entry, ++searched) {
    if (entry->a == a && (entry->b == b || entry->b == kJournalRecordCreated)) return true;
  }
  return false;
}

int32_t ChangeJournal::Record(int32_t a, int32_t b, const void* bytes, uint32_t length) {
  if (suspended_) return 0;
  lastPopped_ = Entry();
  if (linked_ != nullptr) {
    ChangeJournal* linked = linked_;
    linked_ = nullptr;
    linked->Clear();
  }
  bool opensStep = steps_.empty() || steps_.back().closed;
  if (!opensStep && IsFieldEntry(a, b) && HoldsEarlierValue(steps_.back(), a, b)) return 0;

  Entry entry{a, b, length, nullptr};
  if (length > 0) {
    entry.value = std::make_unique_for_overwrite<unsigned char[]>(length);
    if (bytes != nullptr) {
      std::memcpy(entry.value.get(), bytes, length);
    } else {
      std::memset(entry.value.get(), 0, length);
    }
  }
  if (opensStep) {
    OpenStep(std::move(entry));
  } else {
    steps_.back().entries.push_back(std::move(entry));
  }
  steps_.back().size += EntrySize(length);
  TrimOldSteps();
  return 1;
}

void ChangeJournal::OpenStep(Entry entry) {
  Step step;
  step.entries.push_back(std::move(entry));
  // Taken before the push, after which newestStepBytes() would describe the new step.
  uint64_t previousNewest = newestStepBytes();
  steps_.push_back(std::move(step));
  closedBytes_ += previousNewest;
}

void ChangeJournal::TrimOldSteps() {
  // With capacity 100 and steps of 40, 40 and 30 bytes, 30 + 80 exceeds it; dropping the oldest
  // leaves 70.
  while (stepCount() > kMinimumSteps && steps_.back().size + closedBytes_ > capacity_) {
    closedBytes_ -= steps_.front().size;
    steps_.pop_front();
    ++droppedSteps_;
  }
}

int32_t ChangeJournal::CloseStep(int32_t mark) {
  if (suspended_) return 0;
  lastPopped_ = Entry();
  if (steps_.empty() || steps_.back().closed) return 0;
  steps_.back().mark = mark;
  steps_.back().closed = true;
  return 1;
}

int32_t ChangeJournal::StepMark(int32_t n) const {
  if (n < 0 || n >= stepCount()) return kNoMark;
  return steps_[steps_.size() - 1 - n].mark;
}

int32_t ChangeJournal::Pop(int32_t* a, int32_t* b, const unsigned char** value, uint32_t* length) {
  lastPopped_ = Entry();
  if (steps_.empty()) return 0;
  Step& newest = steps_.back();
  // A step of three entries takes four calls: the fourth finds it empty, removes it and returns 0.
  if (newest.entries.empty()) {
    steps_.pop_back();
    // The step now newest no longer counts as closed bytes.
    if (!steps_.empty()) closedBytes_ -= steps_.back().size;
    return 0;
  }
  lastPopped_ = std::move(newest.entries.back());
  newest.entries.pop_back();
  newest.size -= EntrySize(lastPopped_.length);
  *a = lastPopped_.a;
  *b = lastPopped_.b;
  *value = lastPopped_.value.get();
  *length = lastPopped_.length;
  return 1;
}

void ChangeJournal::Clear() {
  droppedSteps_ += stepCount();
  steps_.clear();
  closedBytes_ = 0;
  lastPopped_ = Entry();
}

}  // namespace photobox
