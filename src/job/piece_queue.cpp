// Pieces of listings made on the run's workers in order.
//
// A worker takes the next index and waits, if need be, until its place in
// the window is given up. The lowest index taken and not made is always
// within the window, so the piece the run waits for is always being made.
#include "job/piece_queue.h"

namespace tav {

PieceQueue::PieceQueue(Workers& workers, std::size_t count, std::size_t window,
                       std::function<void(std::size_t, ListingPiece&)> make)
    : workers_(workers), count_(count), make_(std::move(make)), pieces_(window), made_(window, 0) {
  workers_.Start([this](std::size_t) { Serve(); });
}

PieceQueue::~PieceQueue() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  workers_.Wait();
}

void PieceQueue::Serve() {
  const std::size_t window = pieces_.size();
  for (std::size_t index; (index = next_to_make_.fetch_add(1)) < count_;) {
    const std::size_t place = index % window;
    {
      std::unique_lock lock(mutex_);
      // Piece index - window, the place's last, must be given up first: the
      // run has taken the piece after it.
      changed_.wait(lock, [&] { return stopping_ || index < window || index + 2 <= next_to_take_ + window; });
      if (stopping_) return;
    }
    make_(index, pieces_[place]);
    {
      const std::lock_guard lock(mutex_);
      made_[place] = 1;
    }
    changed_.notify_all();
  }
}

ListingPiece& PieceQueue::TakeNext() {
  const std::size_t window = pieces_.size();
  const std::size_t place = next_to_take_ % window;
  std::unique_lock lock(mutex_);
  if (next_to_take_ > 0) made_[(next_to_take_ - 1) % window] = 0;
  ++next_to_take_;
  changed_.notify_all();
  changed_.wait(lock, [&] { return made_[place] != 0; });
  return pieces_[place];
}

}  // namespace tav
