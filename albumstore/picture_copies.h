// The copies of a conversion's pictures, a few made at once and handed back in the order of the
// list. A copy waits mostly on the system (under Wine on its file server, whose answers come one
// request at a time to each thread): with four in flight the pictures of a run arrive in half
// the time. Whoever hands them out keeps its account in the list's order, so that what the run
// shows, counts and reports is what one copy after the other would give.
//
// Each copy is made as a single one would be: straight to its new name, and to a name an earlier
// copy already took (two pictures the file system takes for one) only once every copy before it
// has been handed back, so that the later picture replaces the earlier as it would one after the
// other. A picture another program holds is tried again for about five seconds meanwhile.
#ifndef ALBUMSTORE_PICTURE_COPIES_H_
#define ALBUMSTORE_PICTURE_COPIES_H_

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "albumstore/copy_failure.h"

namespace QV {

struct PictureCopy {
  std::string from;  // the source picture
  std::string to;    // its copy in the album
};

struct CopyOutcome {
  // None when the copy was made whole.
  std::optional<CopyFailure> failure;
  uint64_t bytes = 0;    // what the copy's progress last told
  bool aborted = false;  // ended unmade because the run stopped or failed elsewhere
};

class PictureCopies {
 public:
  static constexpr int kThreads = 4;

  // Starts copying at once. The list must outlive this object.
  PictureCopies(const std::vector<PictureCopy>& copies, int threads = kThreads);
  // Aborts and waits for the threads.
  ~PictureCopies();
  PictureCopies(const PictureCopies&) = delete;
  PictureCopies& operator=(const PictureCopies&) = delete;

  // The outcome of the next copy in the list's order once it has ended, waiting at most `wait`
  // for it; none while it goes on.
  std::optional<CopyOutcome> Next(std::chrono::milliseconds wait);
  // The bytes copied so far of the copies not handed back yet.
  uint64_t BytesNotHandedBack() const;
  // No further copy starts, and those being made are cancelled at their next piece and leave
  // nothing. Waits for the threads; answers the copies made whole, handed back or not, so that
  // they can be taken away again.
  std::vector<size_t> AbortAndWait();

 private:
  struct Slot {
    std::atomic<uint64_t> bytes{0};
    std::atomic<bool> ended{false};
    CopyOutcome outcome;  // written before `ended`, read after it
  };

  void Work();
  void Copy(size_t index);
  std::optional<CopyFailure> CopyOrWait(const PictureCopy& copy, Slot& slot);
  bool WaitUnlessAborted(std::chrono::milliseconds wait);
  // Whether the copy must wait for every copy before it: its name was taken by one of them.
  static std::vector<bool> NamesTakenBefore(const std::vector<PictureCopy>& copies);

  const std::vector<PictureCopy>& copies_;
  const std::vector<bool> waitsForEarlier_;
  std::unique_ptr<Slot[]> slots_;
  std::atomic<size_t> nextToStart_{0};
  std::atomic<bool> aborted_{false};
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  size_t handedBack_ = 0;  // under mutex_
  std::vector<std::thread> threads_;
};

}  // namespace QV

#endif  // ALBUMSTORE_PICTURE_COPIES_H_
