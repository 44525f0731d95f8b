// The end of a bounded wait, fixed when the wait begins.
//
// Every part of the wait counts against it: a wait that a signal cuts short
// (a resize, a continue, the end of a child, any other) goes on with the
// time that is left, so no run of signals stretches it. Only the time the
// program spends stopped by the stop key (Ctrl-Z) does not count, since
// nothing it waits on gets on meanwhile: the deadline moves on by that time.
#pragma once

#include <chrono>

namespace tav {

class Deadline {
 public:
  // limit from now; std::chrono::milliseconds::max() never comes.
  explicit Deadline(std::chrono::milliseconds limit);
  static Deadline Never() { return Deadline(std::chrono::milliseconds::max()); }
  // Whichever of the two comes first.
  static Deadline Sooner(const Deadline& a, const Deadline& b);

  bool Passed() const { return Left() == std::chrono::nanoseconds::zero(); }
  // The time left, zero once it has passed; nanoseconds::max() for a deadline
  // that never comes.
  std::chrono::nanoseconds Left() const;
  // The time left in whole milliseconds, rounded up, for poll: 0 once it
  // has passed, -1 for a deadline that never comes.
  int MillisLeft() const;

 private:
  using Clock = std::chrono::steady_clock;
  Deadline(bool never, Clock::time_point end) : never_(never), end_(end) {}

  bool never_;
  // When it comes if the program is never stopped again: the end as set,
  // less the time the program had spent stopped by then.
  Clock::time_point end_;
};

}  // namespace tav
