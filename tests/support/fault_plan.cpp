// Which file-system calls of a test run fail, and how.
#include "support/fault_plan.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace tav::test {

// Keeps the planned faults and the running counts that decide when each one strikes. The test sets
// the faults first; then each wrapped operation asks CountCall, which numbers it and looks up a
// failure for that number. A Write that is let through goes on to WriteLimit, then to the target,
// then to CountWritten, and asks CutCondition last if it was cut. Planning the same call twice
// keeps the later plan.
void FaultPlan::FailCall(long call, Condition condition) { failing_calls_[call] = condition; }

void FaultPlan::ShortWriteAtCall(long call, std::size_t bytes_taken) {
  short_write_calls_[call] = bytes_taken;
}

void FaultPlan::FailWriteAtByte(std::size_t byte, Condition condition) { CutAtByte(byte, condition); }

void FaultPlan::ShortWriteAtByte(std::size_t byte) { CutAtByte(byte, Condition::Ok); }

void FaultPlan::CutAtByte(std::size_t byte, Condition condition) {
  if (byte == 0) ADD_FAILURE() << "bytes are counted from 1";
  // A byte of 0 is reported and then taken as 1, so that the byte - 1 used later cannot wrap
  // around.
  byte_cut_ = ByteCut{std::max<std::size_t>(byte, 1), condition};
}

void FaultPlan::FailReadAtByte(std::size_t byte, Condition condition) {
  if (byte == 0) ADD_FAILURE() << "bytes are counted from 1";
  read_fault_ = ByteCut{std::max<std::size_t>(byte, 1), condition};
}

std::optional<Condition> FaultPlan::ReadFault(std::uint64_t position, std::size_t size) const {
  if (!read_fault_ || size == 0) return std::nullopt;
  // Byte 5 is at offset 4: a read of 4 from 0 covers offsets 0 to 3 and passes, one of 4 from 2
  // fails.
  const std::uint64_t at = read_fault_->byte - 1;
  if (at < position || at >= position + size) return std::nullopt;
  return read_fault_->condition;
}

namespace {

// The number of the call counted last on this thread, which the write that
// follows asks for.
thread_local long t_counted_call = 0;

}  // namespace

std::optional<Condition> FaultPlan::CountCall(const char* method) {
  const std::lock_guard lock(mutex_);
  // Logged before a failure is looked up, so failed calls take a number too.
  call_log_.emplace_back(method);
  const long call = static_cast<long>(call_log_.size());
  t_counted_call = call;
  if (short_write_calls_.contains(call) && call_log_.back() != "Write") {
    ADD_FAILURE() << "short write planned at call " << call << ", which is " << method;
  }
  auto failing = failing_calls_.find(call);
  if (failing == failing_calls_.end()) return std::nullopt;
  return failing->second;
}

std::size_t FaultPlan::WriteLimit(std::size_t size) const {
  std::size_t limit = size;
  auto short_write = short_write_calls_.find(t_counted_call);
  if (short_write != short_write_calls_.end()) limit = std::min(limit, short_write->second);
  // With the cut at byte 10 and 6 bytes written, 10 - 1 - 6 lets 3 more through; at 9 written it
  // lets none.
  if (byte_cut_) limit = std::min(limit, byte_cut_->byte - 1 - bytes_written_);
  return limit;
}

Condition FaultPlan::CutCondition() const {
  bool at_byte = byte_cut_ && bytes_written_ == byte_cut_->byte - 1;
  return at_byte ? byte_cut_->condition : Condition::Ok;
}

}  // namespace tav::test
