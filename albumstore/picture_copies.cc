#include "albumstore/picture_copies.h"

#include <algorithm>
#include <unordered_set>

#include "platform/env.h"
#include "runtime/file_utils.h"

namespace QV {
namespace {

// A picture held by another program (a virus scanner, a sync client) is tried again for about
// five seconds before it is left out.
constexpr int kInUseTries = 6;
constexpr std::chrono::milliseconds kInUseWait{1000};
constexpr std::chrono::milliseconds kAbortCheckInterval{100};

// A copy counts as arrived only when it holds as many bytes as the picture: one that the system
// cut short, or a picture that changed while it was copied, is no copy of it.
std::optional<platform::FailureReason> WholeCopyOrFailure(const PictureCopy& copy) {
  platform::Env& env = platform::env();
  std::optional<uint64_t> length = env.FileLength(copy.to);
  if (length && length == env.FileLength(copy.from)) return std::nullopt;
  return platform::FailureReason::kOther;
}

// The album is new, so a copy's name is almost always free: the copy goes straight to it,
// without first looking for a file to remove, which under Wine costs the file server two
// requests a picture. Only a name the album already holds (two pictures the file system takes
// for one) goes to CopyFileReplace, which removes the earlier copy. The reason of a failure,
// none when the copy is made whole.
std::optional<platform::FailureReason> CopyPicture(const PictureCopy& copy,
                                                   const platform::CopyProgress& progress) {
  platform::Env& env = platform::env();
  if (env.CopyFileTo(copy.from, copy.to, /*failIfExists=*/true, progress)) {
    env.MakeOrdinary(copy.to);
    return WholeCopyOrFailure(copy);
  }
  platform::FailureReason reason = env.LastFailureReason();
  if (!env.GetAttributes(copy.to)) return reason;  // the copy's own failure
  if (CopyFileReplace(copy.from.c_str(), copy.to.c_str(), progress)) {
    return WholeCopyOrFailure(copy);
  }
  return env.LastFailureReason();
}

}  // namespace

PictureCopies::PictureCopies(const std::vector<PictureCopy>& copies, int threads)
    : copies_(copies),
      waitsForEarlier_(NamesTakenBefore(copies)),
      slots_(std::make_unique<Slot[]>(copies.size())) {
  size_t count = std::min(static_cast<size_t>(std::max(threads, 1)), copies.size());
  for (size_t i = 0; i < count; ++i) threads_.emplace_back(&PictureCopies::Work, this);
}

PictureCopies::~PictureCopies() { AbortAndWait(); }

std::vector<bool> PictureCopies::NamesTakenBefore(const std::vector<PictureCopy>& copies) {
  platform::Env& env = platform::env();
  std::unordered_set<std::string> names;
  std::vector<bool> taken;
  taken.reserve(copies.size());
  for (const PictureCopy& copy : copies)
    taken.push_back(!names.insert(env.ToUpper(copy.to)).second);
  return taken;
}

std::optional<CopyOutcome> PictureCopies::Next(std::chrono::milliseconds wait) {
  std::unique_lock<std::mutex> lock(mutex_);
  if (handedBack_ >= copies_.size()) return std::nullopt;
  Slot& slot = slots_[handedBack_];
  if (!changed_.wait_for(lock, wait, [&] { return slot.ended.load(); })) return std::nullopt;
  ++handedBack_;
  changed_.notify_all();  // a copy to an earlier copy's name may go now
  return slot.outcome;
}

uint64_t PictureCopies::BytesNotHandedBack() const {
  size_t from;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    from = handedBack_;
  }
  size_t to = std::min(nextToStart_.load(), copies_.size());
  uint64_t bytes = 0;
  for (size_t i = from; i < to; ++i) bytes += slots_[i].bytes.load();
  return bytes;
}

std::vector<size_t> PictureCopies::AbortAndWait() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    aborted_ = true;
  }
  changed_.notify_all();
  for (std::thread& thread : threads_) {
    if (thread.joinable()) thread.join();
  }
  std::vector<size_t> made;
  for (size_t i = 0; i < copies_.size(); ++i) {
    const Slot& slot = slots_[i];
    if (slot.ended && !slot.outcome.failure && !slot.outcome.aborted) made.push_back(i);
  }
  return made;
}

void PictureCopies::Work() {
  for (;;) {
    size_t index = nextToStart_.fetch_add(1);
    if (index >= copies_.size()) return;
    Copy(index);
  }
}

void PictureCopies::Copy(size_t index) {
  Slot& slot = slots_[index];
  if (waitsForEarlier_[index]) {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [&] { return aborted_ || handedBack_ >= index; });
  }
  try {
    if (aborted_) {
      slot.outcome.aborted = true;
    } else {
      slot.outcome.failure = CopyOrWait(copies_[index], slot);
      slot.outcome.bytes = slot.bytes;
      slot.outcome.aborted = aborted_ && slot.outcome.failure.has_value();
    }
  } catch (...) {
    // Memory exhausted, say: the copy is not made, and the run takes it for the destination's
    // trouble.
    slot.outcome.failure =
        CopyFailure{CopySide::kDestination, platform::FailureReason::kOther, copies_[index].to};
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    slot.ended = true;
  }
  changed_.notify_all();
}

// The copy, tried again while another program holds the picture; the failure, none when the
// copy is made whole. An abort ends the copy at its next piece, and the wait.
std::optional<CopyFailure> PictureCopies::CopyOrWait(const PictureCopy& copy, Slot& slot) {
  platform::CopyProgress progress = [&](uint64_t copied, uint64_t) {
    slot.bytes = copied;
    return !aborted_;
  };
  for (int attempt = 1;; ++attempt) {
    slot.bytes = 0;
    std::optional<platform::FailureReason> reason = CopyPicture(copy, progress);
    if (!reason) return std::nullopt;
    if (aborted_) return CopyFailure{};  // the run's stop, not the copy's trouble
    CopyFailure failure = ExamineCopyFailure(copy.from, copy.to, *reason);
    bool held =
        failure.side == CopySide::kPicture && failure.reason == platform::FailureReason::kInUse;
    if (!held || attempt == kInUseTries || !WaitUnlessAborted(kInUseWait)) return failure;
  }
}

// False when the run was aborted meanwhile.
bool PictureCopies::WaitUnlessAborted(std::chrono::milliseconds wait) {
  std::unique_lock<std::mutex> lock(mutex_);
  return !changed_.wait_for(lock, wait, [&] { return aborted_.load(); });
}

}  // namespace QV
