// The base of tests that print on a CUPS scheduler of their own: it starts
// the scheduler and a socket printer for the queues, and skips the test on
// a machine where no scheduler can run.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "support/cups_scheduler.h"
#include "support/socket_printer.h"

namespace tav::test {

class SpoolerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string missing = CupsScheduler::Missing();
    if (!missing.empty()) GTEST_SKIP() << "no CUPS scheduler here: " << missing;
    scheduler_.emplace();
    ASSERT_EQ(scheduler_->failure(), "");
    ASSERT_TRUE(printer_.ok());
  }

  CupsScheduler& scheduler() { return *scheduler_; }

  std::optional<CupsScheduler> scheduler_;
  SocketPrinter printer_;
};

}  // namespace tav::test
