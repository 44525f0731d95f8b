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

// A source whose listing has three pages and the index page. Page 1 holds
// seven lines of 300 characters, each printed on a port as a body line and
// three continuation lines, so that it fills 79 lines of the sheet; there is
// a line whose continuation is exactly 80 characters, definitions, and
// box-drawing characters of the PC character set.
inline std::string PrintingSource() {
  std::string source;
  auto add = [&](const std::string& line) { source += line + "\r\n"; };
  for (char c = 'a'; c < 'h'; ++c) add("' " + std::string(298, c));
  for (int i = 0; i < 40; ++i) add("PRINT " + std::to_string(i) + " ' \xC9\xCD\xCD\xBB \xB3");
  add("SUB Main");
  add("  x = 1 ' " + std::string(145, 'x'));
  for (int i = 0; i < 20; ++i) add("  PRINT " + std::to_string(i));
  add("END SUB");
  add("FUNCTION Area! (r!)");
  for (int i = 0; i < 70; ++i) add("  Area! = r! * r! * " + std::to_string(i));
  add("END FUNCTION");
  return source;
}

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
