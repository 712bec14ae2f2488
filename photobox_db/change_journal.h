// ChangeJournal: what the changes to a database replaced, kept so that they can be taken back.
// Entries are grouped into steps that the client closes with a mark of its own; playback takes
// the newest step apart entry by entry, newest first. The journal is bounded by bytes, not by
// steps: recording drops the oldest steps once the total exceeds the capacity, but never goes
// below two steps and never drops the step being recorded, however large.
#ifndef PHOTOBOX_DB_CHANGE_JOURNAL_H_
#define PHOTOBOX_DB_CHANGE_JOURNAL_H_

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

namespace photobox {

// The codes of an entry (a, b). A field entry has a = record index (>= 0) and b = field id, and
// holds the field's old value (none, length 0, when the field was absent). The other entries:
inline constexpr int32_t kJournalRecordCreated = -2;    // b of (record index, -2)
inline constexpr int32_t kJournalRecordDeleted = -1;    // b of (record index, -1)
inline constexpr int32_t kJournalPropertyDeleted = -3;  // a; the value is the whole block
inline constexpr int32_t kJournalPropertyCreated = -4;  // a; the value is the name with its NUL
inline constexpr int32_t kJournalClientEntry = -5;      // a; the value is the client's entry

class ChangeJournal {
 public:
  static constexpr int32_t kMinimumSteps = 2;
  // What an entry costs beyond its value, counted against the capacity.
  static constexpr uint32_t kEntryOverhead = 24;
  // How many of the open step's newest entries are searched for an earlier value of a field:
  // enough to catch the usual repeated edits, few enough to keep recording constant time.
  static constexpr int32_t kDuplicateWindow = 64;
  static constexpr int32_t kNoMark = -1;

  // linked: the journal that a new entry here clears (see Link).
  explicit ChangeJournal(uint64_t capacity, ChangeJournal* linked = nullptr)
      : capacity_(capacity), linked_(linked) {}
  ChangeJournal(const ChangeJournal&) = delete;
  ChangeJournal& operator=(const ChangeJournal&) = delete;

  // Adds an entry to the open step, opening one when the newest is closed. 1 when recorded; 0
  // when suspended, or when the open step already holds the field's value from before the step
  // (or its record's creation), which is the only one an undo needs. Throws std::bad_alloc.
  int32_t Record(int32_t a, int32_t b, const void* bytes, uint32_t length);
  // Closes the open step with the client's mark: 1, or 0 when suspended or no step is open.
  int32_t CloseStep(int32_t mark);
  int32_t CurrentMark() const { return StepMark(0); }
  // The mark of the n-th step from the newest (0 = newest); -1 when there is none or the step
  // is still open.
  int32_t StepMark(int32_t n) const;
  // Hands out the newest entry of the newest step; its value stays valid until the next call on
  // the journal. 0 when the newest step is exhausted (it is then removed) or there is none.
  int32_t Pop(int32_t* a, int32_t* b, const unsigned char** value, uint32_t* length);
  // Removes every step; they count as dropped.
  void Clear();

  void Suspend() { suspended_ = true; }
  void Resume() { suspended_ = false; }
  bool suspended() const { return suspended_; }
  // The next entry recorded here first clears the linked journal and unlinks it: a new change
  // discards what could have been redone.
  void Link(ChangeJournal* journal) { linked_ = journal; }

  uint64_t capacity() const { return capacity_; }
  int32_t stepCount() const { return static_cast<int32_t>(steps_.size()); }
  // Steps trimmed or cleared away so far; with the step count it tells how many steps were
  // ever recorded and not played back.
  int32_t droppedSteps() const { return droppedSteps_; }
  uint64_t closedBytes() const { return closedBytes_; }  // all steps but the newest
  uint64_t newestStepBytes() const { return steps_.empty() ? 0 : steps_.back().size; }

 private:
  struct Entry {
    int32_t a = 0;
    int32_t b = 0;
    uint32_t length = 0;
    std::unique_ptr<unsigned char[]> value;  // null when length is 0
  };
  struct Step {
    int32_t mark = kNoMark;
    // Kept apart from the mark, so that a step played back under the mark -1 still ends
    // where it ended instead of taking in whatever is recorded next.
    bool closed = false;
    uint64_t size = 0;           // the entries' values plus their overhead
    std::vector<Entry> entries;  // oldest first
  };

  bool HoldsEarlierValue(const Step& step, int32_t a, int32_t b) const;
  void OpenStep(Entry entry);
  void TrimOldSteps();

  uint64_t capacity_;
  bool suspended_ = false;
  ChangeJournal* linked_;
  int32_t droppedSteps_ = 0;
  uint64_t closedBytes_ = 0;
  std::deque<Step> steps_;  // oldest first
  Entry lastPopped_;
};

// Suspends a journal for a scope and then puts back the state it had, so that suspensions
// nest. With suspend false it does nothing.
class JournalSuspension {
 public:
  explicit JournalSuspension(ChangeJournal& journal, bool suspend = true)
      : journal_(journal), resume_(suspend && !journal.suspended()) {
    if (suspend) journal_.Suspend();
  }
  ~JournalSuspension() {
    if (resume_) journal_.Resume();
  }
  JournalSuspension(const JournalSuspension&) = delete;
  JournalSuspension& operator=(const JournalSuspension&) = delete;

 private:
  ChangeJournal& journal_;
  bool resume_;
};

}  // namespace photobox

#endif  // PHOTOBOX_DB_CHANGE_JOURNAL_H_
