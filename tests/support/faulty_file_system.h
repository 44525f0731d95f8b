// A file system that forwards every call to another one and fails the calls
// its fault plan names: any file system of the program, in memory or on
// Linux, can be made to fail at any call or at any byte written. Every file
// it opens is wrapped so that its calls are counted and failed too.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "support/fault_plan.h"
#include "support/forwarding_file_system.h"

namespace tav::test {

class FaultyFileSystem : public ForwardingFileSystem {
 public:
  using ForwardingFileSystem::ForwardingFileSystem;

  // A failing call has no effect, but for Close, which still releases the
  // file. See FaultPlan.
  void FailCall(long call, Condition condition) { plan_.FailCall(call, condition); }
  void ShortWriteAtCall(long call, std::size_t bytes_taken) { plan_.ShortWriteAtCall(call, bytes_taken); }
  void FailWriteAtByte(std::size_t byte, Condition condition) { plan_.FailWriteAtByte(byte, condition); }
  void ShortWriteAtByte(std::size_t byte) { plan_.ShortWriteAtByte(byte); }
  void FailReadAtByte(std::size_t byte, Condition condition) { plan_.FailReadAtByte(byte, condition); }
  // The operation name of each counted call, in order.
  const std::vector<std::string>& CallLog() const { return plan_.CallLog(); }
  long CallCount() const { return plan_.CallCount(); }
  // Bytes taken by all writes so far.
  std::size_t BytesWritten() const { return plan_.BytesWritten(); }

  Condition CurrentDirectory(char drive, std::string& dos_directory) override;
  Condition OpenForReading(const DosFileName& name, OpenedForReading& opened) override;
  Condition OpenForWriting(const DosFileName& name, OpenedForWriting& opened, bool& existed) override;
  Condition OpenStandardOutput(std::unique_ptr<OutputFile>& file) override;
  Condition OpenPrinter(const PrintRequest& request, std::unique_ptr<PrinterFile>& file) override;
  Condition OpenSerial(int port, const SerialSettings& settings, std::unique_ptr<SerialFile>& file) override;

 private:
  // Counts an opening call as method; when the plan lets it through and
  // open gives Ok, hands the file it opened over, wrapped.
  template <typename Handed, typename Open>
  Condition Opening(const char* method, Handed& handed, Open open);

  FaultPlan plan_;
};

}  // namespace tav::test
