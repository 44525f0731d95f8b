// The end of a bounded wait, moved on by the time the program is stopped.
#include "platform/linux/process/deadline.h"

#include <algorithm>
#include <limits>

#include "platform/linux/process/host_signals.h"

namespace tav {

Deadline::Deadline(std::chrono::milliseconds limit) : never_(limit == std::chrono::milliseconds::max()), end_() {
  // Taking off the time stopped so far lets Left add the whole count back, so that only later
  // stops move the end: 3 s before and 5 s in all give 2 s more.
  if (!never_) end_ = Clock::now() + limit - TimeStopped();
}

Deadline Deadline::Sooner(const Deadline& a, const Deadline& b) {
  if (a.never_) return b;
  if (b.never_) return a;
  // Both ends have the stopped time taken off, so they compare directly whenever each was made.
  return Deadline(false, std::min(a.end_, b.end_));
}

std::chrono::nanoseconds Deadline::Left() const {
  if (never_) return std::chrono::nanoseconds::max();
  const auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(end_ + TimeStopped() - Clock::now());
  return std::max(left, std::chrono::nanoseconds::zero());
}

int Deadline::MillisLeft() const {
  if (never_) return -1;
  // Rounded up, since 0.2 ms cut to 0 would make poll return before the deadline.
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(Left()).count();
  return static_cast<int>(std::min<long long>(left, std::numeric_limits<int>::max()));
}

}  // namespace tav
