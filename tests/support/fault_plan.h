// Which file-system calls of a test run fail, and how.
//
// Every call of a file-system operation that can fail is counted, from 1, in
// one sequence. A test can make the Nth call fail with any condition, make the
// Nth call (a Write) take fewer bytes, or cut the writes at the Nth byte that
// goes through all file writes together.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/condition.h"

namespace tav::test {

class FaultPlan {
 public:
  // The Nth counted call fails with condition and has no effect.
  void FailCall(long call, Condition condition);
  // The Nth counted call, a Write, takes at most bytes_taken bytes, Ok.
  void ShortWriteAtCall(long call, std::size_t bytes_taken);
  // A write that would carry the Nth byte (counted from 1) takes the bytes
  // before it and fails with condition. The byte is never written, so every
  // later write that would carry it fails the same way.
  void FailWriteAtByte(std::size_t byte, Condition condition);
  // As FailWriteAtByte, but the write returns Ok with the smaller count.
  void ShortWriteAtByte(std::size_t byte);
  // A read of any file that would give its Nth byte (counted from 1) fails
  // with condition, as a bad sector would, however the file is read.
  void FailReadAtByte(std::size_t byte, Condition condition);
  // The condition a read of size bytes from position (counted from 0) meets.
  std::optional<Condition> ReadFault(std::uint64_t position, std::size_t size) const;

  // Counts a call of the named method; the condition it must fail with.
  // Calls may come from several threads.
  std::optional<Condition> CountCall(const char* method);

  // For the Write just counted on this thread, of size bytes: how many of
  // them may reach the target.
  std::size_t WriteLimit(std::size_t size) const;
  // What that Write returns when it was cut: the condition of a cut at a
  // byte, or Ok for a short write.
  Condition CutCondition() const;
  // Counts the bytes a write took.
  void CountWritten(std::size_t bytes) { bytes_written_ += bytes; }

  // Read once the calls are done.
  const std::vector<std::string>& CallLog() const { return call_log_; }
  long CallCount() const {
    const std::lock_guard lock(mutex_);
    return static_cast<long>(call_log_.size());
  }
  // Bytes taken by all file writes so far.
  std::size_t BytesWritten() const { return bytes_written_; }

 private:
  struct ByteCut {
    std::size_t byte;
    Condition condition;
  };
  void CutAtByte(std::size_t byte, Condition condition);

  std::vector<std::string> call_log_;
  std::map<long, Condition> failing_calls_;
  std::map<long, std::size_t> short_write_calls_;
  std::optional<ByteCut> byte_cut_;
  std::optional<ByteCut> read_fault_;
  mutable std::mutex mutex_;  // for what several threads count
  std::size_t bytes_written_ = 0;
};

}  // namespace tav::test
