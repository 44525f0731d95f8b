// Pieces of listings made on the run's workers in order.
#include "job/piece_queue.h"

#include <algorithm>

namespace tav {

std::size_t PieceWindow(const Workers& workers, std::size_t spare) {
  constexpr std::size_t kPiecesPerWorker = 2;
  constexpr std::size_t kMostPieces = 18;
  return std::min(workers.Count() * kPiecesPerWorker + spare, kMostPieces);
}

PieceQueue::PieceQueue(Workers& workers, std::size_t count, std::size_t window,
                       std::function<void(std::size_t, ListingPiece&)> make)
    : workers_(workers),
      count_(count),
      make_(std::move(make)),
      pieces_(window),
      made_flags_(std::make_unique<std::atomic<bool>[]>(window)) {
  // The run's own thread writes the pieces meanwhile: one core is left
  // for it, so that the writing, which all waits for, is never put off.
  const std::size_t makers = std::max<std::size_t>(workers_.Count() - 1, 1);
  workers_.Start([this, makers](std::size_t worker) {
    if (worker < makers) Serve();
  });
}

PieceQueue::~PieceQueue() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  room_.notify_all();
  workers_.Wait();
}

// A worker takes the next index only once its place in the window is free,
// so that the piece the run waits for is always being made. Each side
// notes that it waits before it looks again at what it waits for, and the
// other looks at that note after it has changed it: one of the two sees
// the other's, so that neither sleeps through a change, and neither takes
// the lock while the other does not wait. The workers are woken once
// enough room is free, so they are woken while the run still has pieces
// made to write.
void PieceQueue::Serve() {
  const std::size_t window = pieces_.size();
  // Piece index - window, the place's last, must be given up first: the
  // run has taken the piece after it.
  const auto has_room = [&] {
    const std::size_t next = next_to_make_.load();
    return stopping_ || next >= count_ || next < window || next + 2 <= next_to_take_.load() + window;
  };
  for (;;) {
    std::unique_lock lock(mutex_);
    if (!has_room()) {
      workers_waiting_.fetch_add(1);
      room_.wait(lock, has_room);
      workers_waiting_.fetch_sub(1);
    }
    if (stopping_ || next_to_make_.load() >= count_) return;
    const std::size_t index = next_to_make_.fetch_add(1);
    // The run wakes one waiting worker; each one woken wakes the next while
    // room is left, so that the run, which all wait for, pays for one wake.
    if (workers_waiting_.load() > 0 && has_room()) room_.notify_one();
    lock.unlock();
    make_(index, pieces_[index % window]);
    made_flags_[index % window].store(true);
    if (run_waits_.load()) {
      const std::lock_guard woken(mutex_);
      made_.notify_one();
    }
  }
}

ListingPiece& PieceQueue::TakeNext() {
  const std::size_t window = pieces_.size();
  const std::size_t taken = next_to_take_.load();
  const std::size_t place = taken % window;
  if (taken > 0) made_flags_[(taken - 1) % window].store(false);
  next_to_take_.store(taken + 1);
  // Waiting workers are woken once half the window is free, rather than
  // one for each place: a wake costs more than a piece takes to write.
  if (workers_waiting_.load() > 0 && next_to_make_.load() <= taken + 1 + window / 2) {
    const std::lock_guard lock(mutex_);
    room_.notify_one();
  }
  if (!made_flags_[place].load()) {
    std::unique_lock lock(mutex_);
    run_waits_.store(true);
    made_.wait(lock, [&] { return made_flags_[place].load(); });
    run_waits_.store(false);
  }
  return pieces_[place];
}

}  // namespace tav
