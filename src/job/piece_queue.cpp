// Pieces of listings made on the run's workers in order.
//
// A worker takes the next index and waits, if need be, until its place in
// the window is given up. The lowest index taken and not made is always
// within the window, so the piece the run waits for is always being made.
#include "job/piece_queue.h"

namespace tav {

PieceQueue::PieceQueue(Workers& workers, std::size_t count, std::size_t window,
                       std::function<void(std::size_t, ListingPiece&)> make)
    : workers_(workers), count_(count), make_(std::move(make)), pieces_(window), made_flags_(window, 0) {
  workers_.Start([this](std::size_t) { Serve(); });
}

PieceQueue::~PieceQueue() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  room_.notify_all();
  workers_.Wait();
}

// Each side is woken only when it waits, so that a piece made or taken
// costs no more than a lock when nobody does.
void PieceQueue::Serve() {
  const std::size_t window = pieces_.size();
  for (std::size_t index; (index = next_to_make_.fetch_add(1)) < count_;) {
    const std::size_t place = index % window;
    {
      std::unique_lock lock(mutex_);
      // Piece index - window, the place's last, must be given up first: the
      // run has taken the piece after it.
      const auto has_room = [&] { return stopping_ || index < window || index + 2 <= next_to_take_ + window; };
      if (!has_room()) {
        ++workers_waiting_;
        room_.wait(lock, has_room);
        --workers_waiting_;
      }
      if (stopping_) return;
    }
    make_(index, pieces_[place]);
    bool wake_run = false;
    {
      const std::lock_guard lock(mutex_);
      made_flags_[place] = 1;
      wake_run = run_waits_;
    }
    if (wake_run) made_.notify_one();
  }
}

ListingPiece& PieceQueue::TakeNext() {
  const std::size_t window = pieces_.size();
  const std::size_t place = next_to_take_ % window;
  std::unique_lock lock(mutex_);
  if (next_to_take_ > 0) made_flags_[(next_to_take_ - 1) % window] = 0;
  ++next_to_take_;
  if (workers_waiting_ > 0) room_.notify_all();
  run_waits_ = true;
  made_.wait(lock, [&] { return made_flags_[place] != 0; });
  run_waits_ = false;
  return pieces_[place];
}

}  // namespace tav
