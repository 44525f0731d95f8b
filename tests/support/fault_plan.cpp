// Which platform calls of a test run fail, and how.
#include "support/fault_plan.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace tav {

void FaultPlan::FailCall(long call, Condition condition) { failing_calls_[call] = condition; }

void FaultPlan::ShortWriteAtCall(long call, std::size_t bytes_taken) {
  short_write_calls_[call] = bytes_taken;
}

void FaultPlan::FailWriteAtByte(std::size_t byte, Condition condition) { CutAtByte(byte, condition); }

void FaultPlan::ShortWriteAtByte(std::size_t byte) { CutAtByte(byte, Condition::Ok); }

void FaultPlan::CutAtByte(std::size_t byte, Condition condition) {
  if (byte == 0) ADD_FAILURE() << "bytes are counted from 1";
  byte_cut_ = ByteCut{std::max<std::size_t>(byte, 1), condition};
}

std::optional<Condition> FaultPlan::CountCall(const char* method) {
  call_log_.emplace_back(method);
  long call = CallCount();
  if (short_write_calls_.contains(call) && call_log_.back() != "Write") {
    ADD_FAILURE() << "short write planned at call " << call << ", which is " << method;
  }
  auto failing = failing_calls_.find(call);
  if (failing == failing_calls_.end()) return std::nullopt;
  return failing->second;
}

FaultPlan::WriteOutcome FaultPlan::CutWrite(std::size_t would_take) {
  WriteOutcome outcome{would_take, Condition::Ok};
  auto short_write = short_write_calls_.find(CallCount());
  if (short_write != short_write_calls_.end()) {
    outcome.taken = std::min(outcome.taken, short_write->second);
  }
  if (byte_cut_ && outcome.taken > 0 && bytes_written_ + outcome.taken >= byte_cut_->byte) {
    outcome.taken = byte_cut_->byte - 1 - bytes_written_;
    outcome.condition = byte_cut_->condition;
  }
  bytes_written_ += outcome.taken;
  return outcome;
}

}  // namespace tav
