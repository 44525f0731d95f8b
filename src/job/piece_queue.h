// Pieces of listings made on the run's workers in order, a window of them
// ahead of the one the run's own thread writes, so that only so many are
// held at once.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "job/listing_piece.h"
#include "platform/workers.h"

namespace tav {

// Pieces held at once for the workers: two for each (the one it makes and
// one made) and spare more, but never more than 18 whatever the cores, for
// the memory they take.
std::size_t PieceWindow(const Workers& workers, std::size_t spare = 0);

class PieceQueue {
 public:
  // Makes pieces 0 to count - 1 by make(index, piece) on the workers but
  // one, which must let no exception out. Held pieces: the window, at
  // least 3.
  PieceQueue(Workers& workers, std::size_t count, std::size_t window,
             std::function<void(std::size_t, ListingPiece&)> make);
  // Stops the workers after the pieces under way and waits for them.
  ~PieceQueue();
  PieceQueue(const PieceQueue&) = delete;
  PieceQueue& operator=(const PieceQueue&) = delete;

  // The next piece in order, once it is made; the one taken before it is
  // given up.
  ListingPiece& TakeNext();

 private:
  void Serve();

  Workers& workers_;
  const std::size_t count_;
  std::function<void(std::size_t, ListingPiece&)> make_;
  std::vector<ListingPiece> pieces_;
  std::unique_ptr<std::atomic<bool>[]> made_flags_;  // for each place of the window
  std::mutex mutex_;
  std::condition_variable made_;  // the run waits for its piece
  std::condition_variable room_;  // workers wait for a place in the window
  std::atomic<std::size_t> next_to_make_{0};  // changed under the lock
  bool stopping_ = false;         // under the lock
  // Pieces below it are given up, but for the last taken; the run alone
  // changes it.
  std::atomic<std::size_t> next_to_take_{0};
  std::atomic<bool> run_waits_{false};
  std::atomic<std::size_t> workers_waiting_{0};
};

}  // namespace tav
